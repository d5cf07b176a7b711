// What a link can make the page do: a key script comes only from the site's own folder, fetched
// from its own origin, and runs only at the user's word; every other script a link names (a
// data: URL, another origin's, one a redirect brings from elsewhere, a path out of the folder)
// is refused before anything starts, with a message naming the option, and the folder keeps
// every byte. A shared face is added only at the user's word too.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const http = require('http');
const zlib = require('zlib');
const h = require('./harness');

// Keys that would harm the folder if they ran: screen dumps over a face and the palette.
const kHarm = 'dump alien.fac\ndump x.col\ntype q\n';

// Another origin that lets any page read its files (as a careless server does).
function otherOrigin() {
  const requests = [];
  const server = http.createServer((request, response) => {
    requests.push(request.url);
    response.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
    response.end(kHarm);
  });
  server.unref();
  return new Promise((resolve) => server.listen(
                       0, '127.0.0.1', () => resolve({
                                         url: 'http://127.0.0.1:' + server.address().port + '/',
                                         requests,
                                         close: () => new Promise((done) => {
                                           server.close(done);
                                           server.closeAllConnections();
                                         }),
                                       })));
}

const messageShown = (page) =>
  page.waitForFunction(() => !document.getElementById('message').hidden, { polling: 50 });

test('a link\'s key script from anywhere but the site folder is refused and changes nothing',
     async () => {
       const other = await otherOrigin();
       const extra = {
         // A file of the site that the server sends on to the other origin.
         '/away.keys': (request, response) => {
           response.writeHead(302, { Location: other.url + 'harm.keys' });
           response.end();
         },
       };
       const server = await h.serve(h.site, extra);
       const browser = await h.launch();
       try {
         const first = await h.openPage(browser, server.url + 'index.html?program=mobedit');
         await h.waitForProgram(first);
         await h.settled(first);
         const before = await h.storedFolder(first);
         assert.ok(before['alien.fac'] && before['x.col'], 'the examples are stored');
         await first.close();

         const data = 'data:text/plain,' + encodeURIComponent(kHarm);
         const cases = [
           // [what the link's args= holds, the program]
           ['--script ' + data, 'mobedit'],
           ['--script=' + data, 'tumblemob'],
           ['--script ' + other.url + 'harm.keys', 'mobedit'],
           ['--script //127.0.0.1:' + new URL(other.url).port + '/harm.keys', 'tumblemob'],
           ['--script away.keys', 'mobedit'],
           ['--script ../harm.keys', 'mobedit'],
           ['--script %2e%2e/harm.keys', 'tumblemob'],
           ['--script keys/./../x.keys', 'mobedit'],
           ['--script /harm.keys', 'tumblemob'],
           ['--script keys.txt?x=1#y', 'mobedit'],
           // The last one counts for the program, but every one given must be of the site.
           ['--script ' + data + ' --script keys.txt', 'mobedit'],
         ];
         for (const [args, program] of cases) {
           const page = await h.openPage(browser, server.url + 'index.html?program=' + program +
                                                    '&args=' + encodeURIComponent(args));
           await messageShown(page);
           const message = await page.$eval('#message', (e) => e.textContent);
           assert.match(message, /^--script .*nothing was started or changed\.$/, args);
           assert.strictEqual(await page.evaluate(() => window.facesModule()), null,
                              'nothing started: ' + args);
           assert.deepStrictEqual(await h.storedFolder(page), before,
                                  'the folder is byte-equal after ' + args);
           assert.deepStrictEqual(page.errors, [], args);
           await page.close();
         }
         assert.deepStrictEqual(other.requests, [], 'nothing was asked of the other origin');
       } finally {
         await browser.close();
         await server.close();
         await other.close();
       }
     });

test('a key script of the site runs only at the user\'s word', async () => {
  const server = await h.serve(h.site, { '/keys/harm.keys': kHarm });
  const browser = await h.launch();
  try {
    const first = await h.openPage(browser, server.url + 'index.html?program=tumblemob');
    await h.waitForProgram(first);
    await h.settled(first);
    const before = await h.storedFolder(first);
    await first.close();

    const page = await browser.newPage();
    const asked = [];
    page.on('dialog', (d) => {
      asked.push(d.type() + ': ' + d.message());
      d.dismiss();
    });
    await page.goto(server.url + 'index.html?program=tumblemob&args=' +
                      encodeURIComponent('--script keys/harm.keys'),
                    { waitUntil: 'load' });
    await messageShown(page);
    assert.strictEqual(asked.length, 1);
    assert.match(asked[0], /^confirm: .*keys\/harm\.keys.*save and replace files/);
    assert.match(await page.$eval('#message', (e) => e.textContent),
                 /^--script keys\/harm\.keys: not run/);
    assert.strictEqual(await page.evaluate(() => window.facesModule()), null);
    assert.deepStrictEqual(await h.storedFolder(page), before);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('a link\'s shared face is added only at the user\'s word', async () => {
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const first = await h.openPage(browser, server.url + 'index.html?program=tumblemob');
    await h.waitForProgram(first);
    await h.settled(first);
    const before = await h.storedFolder(first);
    await first.close();

    // A link as the editor's Share button makes it: "F1", the DAC, the face (2 x 1, colours 5).
    const face = Buffer.from([2, 1, 5, 5]);
    const payload = Buffer.concat([Buffer.from('F1'), Buffer.alloc(768, 20), face]);
    const link = server.url + 'index.html?program=tumblemob#face=' +
                 zlib.deflateSync(payload).toString('base64url');
    const page = await browser.newPage();
    const asked = [];
    page.on('dialog', (d) => {
      asked.push(d.type() + ': ' + d.message());
      d.dismiss();
    });
    await page.goto(link, { waitUntil: 'load' });
    await h.waitForProgram(page);
    await h.settled(page);
    assert.strictEqual(asked.length, 1);
    assert.match(asked[0], /^confirm: This link carries a face/);
    assert.match(await page.$eval('#message', (e) => e.textContent),
                 /not added, at your word; nothing was changed/);
    assert.strictEqual(await page.evaluate(() => location.hash), '', 'the fragment is dropped');
    assert.deepStrictEqual(await h.storedFolder(page), before);
  } finally {
    await browser.close();
    await server.close();
  }
});
