// The site as a whole: after one visit it loads and both programs run with no network; a new
// version of the site is what the next visit gets (behind python3's http.server too), and it
// replaces the kept copy; the browser finds it installable, with a favicon drawn from a face;
// and axe-core finds no violation on the landing page or either program's page (the canvas
// aside, which the programs draw).
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

// Waits until the site's service worker controls the page and keeps its whole copy.
async function kept(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const cache = await caches.open(names[0]);
    return (await cache.keys()).length > 20;
  }, { polling: 100, timeout: 30000 });
  return page.evaluate(async () => (await caches.keys())[0]);
}

test(
  'after one visit the site runs with no network, and a new version replaces the kept one',
  async () => {
    const extra = {};
    const server = await h.serve(h.site, extra);
    const browser = await h.launch();
    try {
      const page = await h.openPage(browser, server.url + 'index.html');
      const first = await kept(page);
      assert.ok(!server.requests.includes('/favicon.ico'), 'the page names its icon');

      // A new version: another page and service worker on the server. The next visit has it.
      const index = fs.readFileSync(path.join(h.site, 'index.html'), 'utf8');
      const worker = fs.readFileSync(path.join(h.site, 'sw.js'), 'utf8');
      const version = /content="([0-9a-f]+)"/.exec(index)[1];
      extra['/index.html'] =
        index.replace('<title>', '<meta name="faces-test" content="new">\n<title>');
      extra['/sw.js'] =
        worker.replace('const VERSION = \'' + version + '\';', 'const VERSION = \'next\';');
      await page.goto(server.url + 'index.html?program=tumblemob', { waitUntil: 'load' });
      assert.strictEqual(
        await page.$eval('meta[name="faces-test"]', (e) => e.content).catch(() => null), 'new');
      await h.waitForProgram(page);
      // The page asks for the new worker at its load; the browser may make that wait, but not
      // beyond the page's own ask.
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async () => (await caches.keys()).join() === 'faces-next',
                                 { polling: 100, timeout: 60000 });
      assert.notStrictEqual(first, 'faces-next');

      // No network: the kept copy, of the new version, runs both programs.
      await server.close();
      for (const program of ['tumblemob', 'mobedit']) {
        const offline = await h.openPage(browser, server.url + 'index.html?program=' + program);
        assert.strictEqual(
          await offline.$eval('meta[name="faces-test"]', (e) => e.content).catch(() => null),
          'new');
        await h.waitForProgram(offline);
        const frames = await offline.evaluate(() => window.facesFrames);
        await offline.waitForFunction((n) => window.facesFrames > n + 5, { polling: 50 }, frames);
        assert.deepStrictEqual(offline.errors, []);
        await offline.close();
      }
    } finally {
      await browser.close();
      await server.close().catch(() => {});
    }
  });

// The site copied into a folder of its own, every file's time set days back, served by the
// README's own command (python3's http.server, which sends Last-Modified and no Cache-Control,
// so that the browser's HTTP cache may keep a page for a tenth of its age).
async function servedByPython(days) {
  const { spawn } = require('child_process');
  const os = require('os');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'faces-site-'));
  fs.cpSync(h.site, dir, { recursive: true });
  const then = new Date(Date.now() - days * 86400 * 1000);
  const age = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) age(file);
      fs.utimesSync(file, then, then);
    }
  };
  age(dir);
  const port = await new Promise((resolve) => {
    const probe = require('net').createServer().listen(0, '127.0.0.1', () => {
      const p = probe.address().port;
      probe.close(() => resolve(p));
    });
  });
  const python =
    spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '-d', dir],
          { stdio: 'ignore' });
  const url = 'http://127.0.0.1:' + port + '/';
  for (let i = 0;; i++) {
    const up = await new Promise((resolve) => {
      require('http')
        .get(url,
             (response) => {
               response.resume();
               resolve(true);
             })
        .on('error', () => resolve(false));
    });
    if (up) break;
    if (i > 100) throw new Error('python3 -m http.server did not start');
    await new Promise((r) => setTimeout(r, 50));
  }
  return {
    url,
    dir,
    close: () => {
      python.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  };
}

test('behind python3 -m http.server, a rebuilt site is what the next visit of a page runs',
     async () => {
       const server = await servedByPython(10);
       const browser = await h.launch();
       try {
         const place = server.url + 'index.html?program=tumblemob';
         const page = await h.openPage(browser, place);
         await kept(page);
         await page.goto(place, { waitUntil: 'load' }); // visited again: in the HTTP cache as well
         await h.waitForProgram(page);

         // The site rebuilt: a new page and worker, with the times a build gives them.
         const index = fs.readFileSync(path.join(server.dir, 'index.html'), 'utf8');
         const version = /content="([0-9a-f]+)"/.exec(index)[1];
         fs.writeFileSync(
           path.join(server.dir, 'index.html'),
           index.replace('<title>', '<meta name="faces-test" content="new">\n<title>'));
         const worker = fs.readFileSync(path.join(server.dir, 'sw.js'), 'utf8');
         fs.writeFileSync(
           path.join(server.dir, 'sw.js'),
           worker.replace('const VERSION = \'' + version + '\';', 'const VERSION = \'next\';'));

         for (let visit = 0; visit < 3; visit++) {
           await page.goto(place, { waitUntil: 'load' });
           assert.strictEqual(
             await page.$eval('meta[name="faces-test"]', (e) => e.content).catch(() => null), 'new',
             'visit ' + visit);
           await h.waitForProgram(page);
         }
         assert.deepStrictEqual(page.errors, []);
       } finally {
         await browser.close();
         server.close();
       }
     });

test('the browser finds the site installable, and axe-core finds no violation', async () => {
  // Found first, so that without axe-core the test fails before it starts anything.
  const axe = require.resolve('axe-core/axe.min.js');
  const server = await h.serve(h.site);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, server.url + 'index.html');
    await kept(page);
    const client = await page.target().createCDPSession();
    const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const icon = await page.evaluate(async () => {
      const response = await fetch(document.querySelector('link[rel="icon"]').href);
      const bitmap = await createImageBitmap(await response.blob());
      return [response.headers.get('Content-Type'), bitmap.width, bitmap.height];
    });
    assert.deepStrictEqual(icon, ['image/png', 48, 48]);

    for (const place
           of ['index.html', 'index.html?program=tumblemob', 'index.html?program=mobedit']) {
      const p = await h.openPage(browser, server.url + place);
      if (place.includes('program')) await h.waitForProgram(p);
      await p.addScriptTag({ path: axe });
      const violations = await p.evaluate(async () => {
        const result = await window.axe.run({ exclude: [['#screen']] });
        return result.violations.map((v) => v.id + ': ' +
                                            v.nodes.map((n) => n.target.join(' ')).join(', '));
      });
      assert.deepStrictEqual(violations, [], place);
      await p.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
});
