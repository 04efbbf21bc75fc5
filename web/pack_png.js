// Compresses PNG files in place: the web build's encoder stores its image
// data uncompressed, which is more than a page should send. Each file's
// image data is deflated anew into one chunk; the rest stays as it is.
//   node pack_png.js FILE.png ...
'use strict';

const fs = require('fs');
const zlib = require('zlib');

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}
function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

for (const file of process.argv.slice(2)) {
  const bytes = fs.readFileSync(file);
  const kept = [bytes.subarray(0, 8)], data = [];
  let at = 8, placed = false;
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const whole = bytes.subarray(at, at + 12 + length);
    if (type === 'IDAT') {
      data.push(bytes.subarray(at + 8, at + 8 + length));
      if (!placed) {
        kept.push(null);
        placed = true;
      }
    } else {
      kept.push(whole);
    }
    at += 12 + length;
  }
  const packed = chunk('IDAT', zlib.deflateSync(zlib.inflateSync(Buffer.concat(data)), { level: 9 }));
  fs.writeFileSync(file + '.new', Buffer.concat(kept.map(part => part || packed)));
  fs.renameSync(file + '.new', file);
}
