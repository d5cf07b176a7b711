// The three browser engines behind one small interface, for the page tests that run in each:
// Debian's Chromium and Firefox ESR through puppeteer-core (Chromium's DevTools protocol,
// Firefox's WebDriver BiDi), and WebKitGTK's MiniBrowser through WebKitWebDriver and
// selenium-webdriver. The headed ones run on an X server of the test's own (Xvfb), which also
// takes the input WebDriver cannot send (a real wheel, through xdotool).
//
// FACES_ENGINE names the engine of a run (chromium, firefox or webkit; chromium by default).
'use strict';

const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kBinaries = {
  chromium: process.env.CHROMIUM || '/usr/bin/chromium',
  firefox: process.env.FIREFOX || '/usr/bin/firefox-esr',
  webkit: process.env.MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
};
const kWebKitDriver = process.env.WEBKITWEBDRIVER || '/usr/bin/WebKitWebDriver';

function engineName() {
  const name = process.env.FACES_ENGINE || 'chromium';
  if (!kBinaries[name])
    throw new Error('FACES_ENGINE must be chromium, firefox or webkit, not ' + name);
  return name;
}

// An X server of this process's own on a free display, ended with the process at the latest.
function startX() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
                    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let number = '';
    x.on('error', reject);
    x.on('exit', (code) => reject(new Error('Xvfb ended at once (' + code + ')')));
    x.stdio[3].on('data', (d) => {
      number += d;
      if (!number.includes('\n')) return;
      x.removeAllListeners('exit');
      x.unref();
      x.stdio[3].destroy();
      process.on('exit', () => x.kill());
      resolve({ display: ':' + number.trim(), stop: () => x.kill() });
    });
  });
}

// Collects the page's errors in every engine alike: served at the head of the page (serve's
// extra files), it keeps each uncaught error and unhandled rejection the page does not take as
// handled, and each console.error, in window.facesErrors.
const kErrorCollector = `'use strict';
window.facesErrors = [];
(() => {
  const keep = (what) => window.facesErrors.push(String(what));
  window.addEventListener('error', (e) => setTimeout(() => { if (!e.defaultPrevented) keep(e.message || e.error); }));
  window.addEventListener('unhandledrejection', (e) => setTimeout(() => {
    if (!e.defaultPrevented) keep('unhandled rejection: ' + (e.reason && (e.reason.message || e.reason.name) || e.reason));
  }));
  const error = console.error.bind(console);
  console.error = (...args) => { keep(args.join(' ')); error(...args); };
})();
`;

// The site's page (index.html) with the collector before its own scripts, for serve's extra files.
function pageWithCollector(siteDir) {
  const html = fs.readFileSync(path.join(siteDir, 'index.html'), 'utf8')
                 .replace('<script', '<script src="collect-errors.js"></script>\n<script');
  return { '/index.html': html, '/collect-errors.js': kErrorCollector };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A puppeteer page (Chromium or Firefox) as a session.
async function puppeteerSession(engine, options) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'faces-' + engine + '-'));
  const launch = { executablePath: kBinaries[engine], userDataDir: profile, defaultViewport: null };
  if (engine === 'chromium') {
    launch.args = [
      '--no-first-run', '--no-default-browser-check', '--disable-gpu',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows'
    ];
    if (process.getuid && process.getuid() === 0) launch.args.push('--no-sandbox');
    launch.headless = options.display ? false : 'new';
    if (!options.display) launch.args.push('--headless=new');
  } else {
    launch.browser = 'firefox';
    launch.headless = !options.display;
  }
  if (options.display) launch.env = {...process.env, DISPLAY: options.display };
  const browser = await puppeteer.launch(launch);
  // A page of its own, in front: Firefox gives a window the X focus takes to only then.
  const page = await browser.newPage();
  await page.bringToFront();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push('console: ' + m.text());
  });
  page.on('dialog', (d) => d.accept());
  const keyNames = { ' ': 'Space' };
  return {
    engine,
    async size(width, height,
               dpr) { await page.setViewport({ width, height, deviceScaleFactor: dpr || 1 }); },
    goto: (url) => page.goto(url, { waitUntil: 'load' }),
    // A wheel event of deltaY pixels at (x, y), through the browser's own input (not the X
    // server's).
    async wheel(x, y, deltaY) {
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY });
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    async press(...keys) {
      for (const k of keys) {
        if (k.length === 1 && k !== ' ')
          await page.keyboard.type(k);
        else
          await page.keyboard.press(keyNames[k] || k);
      }
    },
    errors: async () => errors.concat(await page.evaluate(() => window.facesErrors || [])),
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// MiniBrowser through WebKitWebDriver as a session; always headed, on options.display.
async function webkitSession(options) {
  const { Builder, Capabilities, Key } = require('selenium-webdriver');
  const { DriverService } = require('selenium-webdriver/remote');
  const service = new DriverService.Builder(kWebKitDriver)
                    .setLoopback(true)
                    .setEnvironment({...process.env, DISPLAY: options.display })
                    .build();
  const url = await service.start();
  const caps = new Capabilities();
  caps.set('browserName', 'MiniBrowser');
  caps.set('webkitgtk:browserOptions', { binary: kBinaries.webkit, args: ['--automation'] });
  const driver = await new Builder().usingServer(url).withCapabilities(caps).build();
  const keys = {
    Enter: Key.ENTER,
    Escape: Key.ESCAPE,
    F1: Key.F1,
    ArrowRight: Key.ARROW_RIGHT,
    ArrowDown: Key.ARROW_DOWN,
    ArrowLeft: Key.ARROW_LEFT,
    ArrowUp: Key.ARROW_UP,
    CapsLock: null
  };
  const call = (fn, args) =>
    driver.executeScript('return (' + fn + ').apply(null, arguments)', ...args);
  return {
    engine: 'webkit',
    // The window's size less the inner size it gives, so that the page gets width x height.
    // WebKitGTK on X has whole device pixel ratios only, set at the start (GDK_SCALE): dpr must
    // be 1 here.
    async size(width, height, dpr) {
      if ((dpr || 1) !== 1) throw new Error('WebKitGTK under Xvfb has one device pixel ratio, 1');
      for (let tries = 0; tries < 4; tries++) {
        const inner = await call(() => [innerWidth, innerHeight], []);
        if (inner[0] === width && inner[1] === height) return;
        const rect = await driver.manage().window().getRect();
        await driver.manage().window().setRect(
          { width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
        await sleep(100);
      }
      const inner = await call(() => [innerWidth, innerHeight], []);
      throw new Error('WebKit would not take an inner size of ' + width + ' x ' + height +
                      ' (it gave ' + inner.join(' x ') + ')');
    },
    // MiniBrowser's window is no narrower than its bar: the page's narrowest width there.
    async narrowest() {
      const rect = await driver.manage().window().getRect();
      await driver.manage().window().setRect({ width: 100, height: rect.height });
      await sleep(100);
      return call(() => innerWidth, []);
    },
    goto: (address) => driver.get(address),
    evaluate: (fn, ...args) => call(fn, args),
    async press(...list) {
      const actions = driver.actions();
      for (const k of list) {
        if (keys[k] === null) throw new Error('WebDriver cannot send ' + k + ' to WebKit');
        actions.sendKeys(keys[k] || k);
      }
      await actions.perform();
    },
    errors: () => call(() => window.facesErrors || [], []),
    async close() {
      await driver.quit().catch(() => {});
      await service.kill();
    },
  };
}

// A session of the run's engine: {engine, size(width, height, dpr), goto(url), evaluate(fn,
// ...args), press(...keys), errors(), narrowest(), close()} (and wheel(x, y, deltaY) in Chromium
// and Firefox), plus lockKey(key) and waitFor(fn, ...args) which polls fn in the
// page until it is true (its value then). options.engine: another engine than the run's;
// options.display: headed on that X display (WebKit always is).
async function open(options) {
  const engine = options.engine || engineName();
  const session =
    engine === 'webkit' ? await webkitSession(options) : await puppeteerSession(engine, options);
  if (!session.narrowest) session.narrowest = async () => 1;
  // A lock key (CapsLock, ScrollLock), which WebDriver cannot send: Chromium's own input, else
  // the X server's keyboard into the browser's window (found by a title of its own for the
  // moment, and given the X focus); resolves once the page has seen the key let go.
  session.lockKey = async (key) => {
    if (engine === 'chromium') return session.press(key);
    const token = 'faces-x-' + Math.random().toString(36).slice(2);
    const title = await session.evaluate((t, k) => {
      const old = document.title;
      document.title = t;
      window.facesLockSeen = false;
      window.addEventListener('keyup', (event) => {
        if (event.key === k) window.facesLockSeen = true;
      }, true);
      return old;
    }, token, key);
    const win = xdotool(options.display, 'search', '--sync', '--name', token).trim().split('\n')[0];
    xdotool(options.display, 'windowfocus', '--sync', win);
    xdotool(options.display, 'key', { CapsLock: 'Caps_Lock', ScrollLock: 'Scroll_Lock' }[key]);
    await session.waitFor(() => window.facesLockSeen);
    await session.evaluate((t) => { document.title = t; }, title);
  };
  session.waitFor = async (fn, ...args) => {
    const until = Date.now() + (session.timeout || 30000);
    for (;;) {
      const value = await session.evaluate(fn, ...args);
      if (value) return value;
      if (Date.now() > until) throw new Error(engine + ': never true: ' + fn);
      await sleep(50);
    }
  };
  return session;
}

// xdotool on display: the arguments as its command line; its output.
function xdotool(display, ...args) {
  return execFileSync('xdotool', args.map(String), { env: {...process.env, DISPLAY: display } })
    .toString();
}

module.exports = {
  engineName,
  startX,
  open,
  pageWithCollector,
  xdotool,
  sleep
};
