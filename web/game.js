// Inside each instance of the game (a pre-js): the page (page.js) made this
// instance with the driver's side in Module.nidrel. Before main runs, the
// page prepares the files and the environment, which only this scope sees.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  Module.nidrel.prepare({ FS: FS, ENV: ENV, addRunDependency: addRunDependency,
                          removeRunDependency: removeRunDependency });
});
// A main that ended before its first wait exits as usual; one that waited
// returns into the last wake-up, whose result Asyncify hands to these.
Module['onRuntimeInitialized'] = function () {
  Asyncify.asyncPromiseHandlers = {
    resolve: function (status) { Module.onExit(status); },
    reject: function (error) { Module.onAbort(error); },
  };
};
