// The node build reads the switches from the real environment.
//
// Node 18 and later have a global fetch, which this emscripten then takes
// for the way to load the .wasm file and fails on a file path (the same
// as running node --no-experimental-fetch): without it the file is read
// from disk.
if (typeof fetch === 'function') globalThis.fetch = undefined;
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
