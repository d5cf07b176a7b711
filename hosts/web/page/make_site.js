// Build step of the site (run by node from page/CMakeLists.txt, after every other file is in the
// site folder): draws the icons from a face of the examples, names the site's version (a hash of
// every file), puts it on each file index.html loads, and writes the service worker with that
// version and the list of every file, so that a new version never mixes with the copy a browser
// keeps of the last one.
//
//   node make_site.js PAGE_DIR EXAMPLES_DIR SITE_DIR FILE...   (FILE: the site's files, relative)
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [pageDir, examplesDir, siteDir, ...files] = process.argv.slice(2);

// ---- icons: a face on a transparent ground, scaled by the largest whole number --------------

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, 'latin1');
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}

// An 8-bit indexed PNG of size x size, colour 0 transparent.
function iconPng(face, palette, size) {
  const width = face[0], height = face[1];
  if (width > size || height > size)
    throw new Error('the face is larger than a ' + size + ' x ' + size + ' icon');
  const scale = Math.floor(size / Math.max(width, height));
  const left = (size - width * scale) >> 1, top = (size - height * scale) >> 1;
  const rows = Buffer.alloc(size * (size + 1));
  for (let y = 0; y < height * scale; y++)
    for (let x = 0; x < width * scale; x++)
      rows[(top + y) * (size + 1) + 1 + left + x] =
        face[2 + Math.floor(y / scale) * width + Math.floor(x / scale)];
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per index
  header[9] = 3; // indexed colour
  const colours = Buffer.from(Array.from(palette, (v) => Math.floor(((v & 63) * 255 + 31) / 63)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('PLTE', colours), chunk('tRNS', Buffer.from([0])),
    chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))
  ]);
}

const face = fs.readFileSync(path.join(examplesDir, 'smiley.fac'));
const palette = fs.readFileSync(path.join(examplesDir, 'x.col'));
for (const size of [48, 192, 512])
  fs.writeFileSync(path.join(siteDir, 'icon-' + size + '.png'), iconPng(face, palette, size));

// ---- the version, on every file the page loads ------------------------------------------------

const hash = crypto.createHash('sha256');
for (const f of files.slice().sort()) {
  hash.update(f + '\0');
  hash.update(f === 'index.html' ? fs.readFileSync(path.join(pageDir, f))
                                 : fs.readFileSync(path.join(siteDir, f)));
}
const version = hash.digest('hex').slice(0, 12);
const versioned = (f) => f + '?v=' + version;

// index.html: the version in a meta element, and on every local file it names.
const page =
  fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8')
    .replace(/(<meta charset="utf-8">)/,
             '$1\n<meta name="faces-version" content="' + version + '">')
    .replace(/(src|href)="([a-z0-9-]+\.(?:js|css|png|webmanifest))"/g, (_, attribute, file) => {
      if (!files.includes(file))
        throw new Error('index.html names ' + file + ', which the site does not have');
      return attribute + '="' + versioned(file) + '"';
    });
fs.writeFileSync(path.join(siteDir, 'index.html'), page);

// The service worker: this version's name and every file, index.html unversioned (what a visit
// without a network is given).
const worker = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8')
                 .replace('const VERSION = \'\';', 'const VERSION = \'' + version + '\';')
                 .replace('const FILES = [];', 'const FILES = ' + JSON.stringify([
                   'index.html', ...files.filter((f) => f !== 'index.html').map(versioned)
                 ]) + ';');
if (!worker.includes(version)) throw new Error('sw.js has no place for the version');
fs.writeFileSync(path.join(siteDir, 'sw.js'), worker);
