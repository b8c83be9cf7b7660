#!/usr/bin/env node
// Tossball's browser test: Debian's Chromium, headless, driven through puppeteer-core on a page
// served from 127.0.0.1, played with real touch events (CDP Input.dispatchTouchEvent).
//
//   node tests/web/web_test.js [--dir build/web] [--only REGEX]
//
// Environment: TOSSBALL_CHROMIUM (default: `command -v chromium`), TOSSBALL_WEB_DIR, TOSSBALL_WEB_TRACE=1
// (the servers' starts and stops and the new-build case's steps, with times).
// Screenshots go to build/web-test/. Ends with "N passed, N failed"; exits 1 when any failed.
'use strict';
const { spawn, execSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const ROOT = path.resolve(__dirname, '..', '..');
const argv = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : dflt;
};
const DIR = path.resolve(ROOT, opt('--dir', process.env.TOSSBALL_WEB_DIR || 'build/web'));
const ONLY = opt('--only', null);
const SHOTS = path.join(ROOT, 'build', 'web-test');
const READY_MS = 60000;
const TEST_MS = 180000; // a test that takes longer has failed

function chromiumPath() {
  if (process.env.TOSSBALL_CHROMIUM) return process.env.TOSSBALL_CHROMIUM;
  try {
    return execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  } catch (e) {
    throw new Error('no chromium on PATH (apt-get install chromium, or set TOSSBALL_CHROMIUM)');
  }
}

// ---- the server ---------------------------------------------------------------------------------
// One web-serve at a time. The player's session (the default context) keeps one origin, so the
// server it is given back after each test listens on the port it first had (mainPort).
let server = null;
let port = 0;
let mainPort = 0;
let servedDir = DIR;
const SERVER_MS = 15000;
// Resolves once the server says where it listens. Its line may come in pieces, and only this
// call acts on them: a piece that comes after the server was stopped changes nothing.
function startServer() {
  return new Promise((resolve, reject) => {
    const args = [path.join(ROOT, 'scripts', 'web-serve'), '--dir', servedDir, '--port', String(port), '--quiet'];
    const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
    trace('web-serve ' + child.pid + ' started on port ' + port);
    let out = '';
    let settled = false;
    const settle = (error) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      child.stdout.removeListener('data', heard);
      if (error) {
        child.kill('SIGKILL');
        reject(error);
      } else {
        server = child;
        resolve();
      }
    };
    const heard = (d) => {
      out += d;
      const m = /127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) {
        port = Number(m[1]);
        trace('web-serve ' + child.pid + ' listens on ' + port);
        settle();
      }
    };
    const timer = setTimeout(() => settle(new Error('web-serve said nothing in ' + SERVER_MS / 1000 + ' s: ' + JSON.stringify(out))), SERVER_MS);
    child.stdout.on('data', heard);
    child.on('error', (e) => settle(e));
    child.on('exit', (code, signal) => settle(new Error('web-serve exited with ' + (signal || code) + ': ' + JSON.stringify(out))));
  });
}
function stopServer() {
  const child = server;
  server = null;
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const stubborn = setTimeout(() => child.kill('SIGKILL'), 5000);
    child.once('exit', () => {
      clearTimeout(stubborn);
      trace('web-serve ' + child.pid + ' stopped');
      resolve();
    });
    child.kill('SIGTERM');
  });
}
// After every test, whatever it did: the build's own folder served on the session's port.
async function serveTheBuild() {
  const up = server && server.exitCode === null && server.signalCode === null;
  if (up && servedDir === DIR && port === mainPort) return;
  await stopServer();
  servedDir = DIR;
  port = mainPort;
  await startServer();
}
const url = (q) => 'http://127.0.0.1:' + port + '/' + (q || '');

// ---- helpers ------------------------------------------------------------------------------------
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// TOSSBALL_WEB_TRACE=1: the servers' starts and stops, and the new-build case's steps, with times.
const TRACE = !!process.env.TOSSBALL_WEB_TRACE;
let traceT0 = Date.now();
const trace = (what) => TRACE && console.log('    [' + ((Date.now() - traceT0) / 1000).toFixed(2) + ' s] ' + what);
// A promise given `ms` to settle, else an error naming `what`.
function within(ms, promise, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(what + ': took over ' + ms / 1000 + ' s')), ms))),
  ]).finally(() => clearTimeout(timer));
}
function check(cond, what) {
  if (!cond) throw new Error(what);
}

async function waitReady(page, ms) {
  await page.waitForFunction(() => window.tossball && (window.tossball.ready || window.tossball.error), {
    timeout: ms || READY_MS,
    polling: 50,
  });
  const err = await page.evaluate(() => window.tossball.error);
  check(!err, 'the page failed: ' + err);
}
async function waitFailed(page, pattern) {
  await page.waitForFunction(() => window.tossball && window.tossball.error, { timeout: 30000, polling: 50 });
  const shown = await page.evaluate(() => {
    const o = document.getElementById('overlay');
    return { visible: getComputedStyle(o).display !== 'none', text: document.getElementById('message').textContent };
  });
  check(shown.visible, 'the failure message is not on screen');
  check(pattern.test(shown.text), 'the message "' + shown.text + '" does not match ' + pattern);
  return shown.text;
}
const dump = async (page) => JSON.parse(await page.evaluate(() => window.tossball.dump()));
const controls = (page) => page.evaluate(() => window.tossball.controls());
function field(obj, dotted) {
  return dotted.split('.').reduce((o, k) => (o === undefined || o === null ? undefined : o[k]), obj);
}
async function waitDump(page, dotted, pred, ms, what) {
  const until = Date.now() + (ms || 20000);
  let last;
  while (Date.now() < until) {
    last = field(await dump(page), dotted);
    if (pred(last)) return last;
    await sleep(100);
  }
  throw new Error((what || dotted) + ': still ' + JSON.stringify(last));
}
async function waitControl(page, name, ms) {
  const until = Date.now() + (ms || 20000);
  while (Date.now() < until) {
    const c = (await controls(page)).find((x) => x.name === name);
    if (c) return c;
    await sleep(100);
  }
  throw new Error('no control ' + name + ' on screen; there are: ' + (await controls(page)).map((c) => c.name).join(', '));
}

// Real touches through the DevTools protocol, in CSS pixels of the viewport.
// One DevTools session a page: the browser keeps each session's touch state.
const sessions = new WeakMap();
async function touch(page, type, x, y) {
  if (!sessions.has(page)) sessions.set(page, await page.target().createCDPSession());
  const cdp = sessions.get(page);
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 0, radiusX: 4, radiusY: 4, force: 1 }],
  });
}
async function tap(page, name, holdMs) {
  const c = await waitControl(page, name);
  const x = c.x + c.w / 2;
  const y = c.y + c.h / 2;
  await touch(page, 'touchStart', x, y);
  await sleep(holdMs || 60);
  await touch(page, 'touchEnd', x, y);
  await sleep(100);
}
async function swipe(page, x0, y0, x1, y1, ms) {
  const steps = 10;
  await touch(page, 'touchStart', x0, y0);
  for (let i = 1; i <= steps; i++) {
    await sleep((ms || 150) / steps);
    await touch(page, 'touchMove', x0 + ((x1 - x0) * i) / steps, y0 + ((y1 - y0) * i) / steps);
  }
  await touch(page, 'touchEnd', x1, y1);
}

async function newPage(context, viewport) {
  const page = await context.newPage();
  await page.setViewport(viewport || { width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  page.on('console', (m) => {
    if (m.type() === 'error') console.log('    [page] ' + m.text());
  });
  page.on('pageerror', (e) => console.log('    [page error] ' + e.message));
  return page;
}

// The canvas inside the viewport, its drawing buffer at CSS size x min(DPR, 2) x the page's scale.
async function canvasFits(page) {
  const s = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    return {
      r: { x: r.x, y: r.y, w: r.width, h: r.height },
      vw: innerWidth,
      vh: innerHeight,
      bw: c.width,
      bh: c.height,
      dpr: devicePixelRatio,
      scale: window.tossball.scale,
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
    };
  });
  check(s.r.x >= 0 && s.r.y >= 0 && s.r.x + s.r.w <= s.vw + 0.5 && s.r.y + s.r.h <= s.vh + 0.5, 'canvas outside the viewport: ' + JSON.stringify(s));
  check(s.r.w >= s.vw - 1 && s.r.h >= s.vh - 1, 'canvas does not fill the viewport: ' + JSON.stringify(s));
  const ratio = Math.min(s.dpr, 2) * s.scale;
  check(Math.abs(s.bw - Math.round(s.r.w * ratio)) <= 1 && Math.abs(s.bh - Math.round(s.r.h * ratio)) <= 1, 'drawing buffer ' + s.bw + 'x' + s.bh + ' is not CSS size x ' + ratio);
  check(s.bw <= s.r.w * 2 + 1, 'drawing buffer over 2x: ' + s.bw);
  check(s.scroll[0] <= s.vw && s.scroll[1] <= s.vh, 'the page scrolls: ' + s.scroll);
  return s;
}
async function controlsOnScreen(page) {
  const vw = await page.evaluate(() => innerWidth);
  const vh = await page.evaluate(() => innerHeight);
  const list = await controls(page);
  check(list.length > 0, 'no controls reported');
  // Two controls on top of each other: one of them cannot be pressed.
  for (let i = 0; i < list.length; i++) {
    for (let j = i + 1; j < list.length; j++) {
      const a = list[i];
      const b = list[j];
      const ox = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
      const oy = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
      check(!(ox > 1 && oy > 1), a.name + ' and ' + b.name + ' overlap in ' + vw + 'x' + vh);
    }
  }
  for (const c of list) {
    check(c.w > 0 && c.h > 0 && c.x >= -0.5 && c.y >= -0.5 && c.x + c.w <= vw + 0.5 && c.y + c.h <= vh + 0.5, 'control off screen in ' + vw + 'x' + vh + ': ' + JSON.stringify(c));
  }
  return list;
}

// ---- the tests ----------------------------------------------------------------------------------
const results = [];
// Each test gets `t`: t.cleanup(f) registers what undoes a step (a context to close, a folder to
// remove), and t.context() is a fresh profile context closed that way. The cleanups run, last
// first, once the test has passed, failed or run out of time, even while its body still waits on
// something; then the build is served on the session's port again. A failure stays in its test.
const CLEANUP_MS = 30000;
async function test(name, fn) {
  if (ONLY && !new RegExp(ONLY).test(name)) return;
  const t0 = Date.now();
  const undo = [];
  const t = {
    cleanup: (f) => undo.push(f),
    async context() {
      const ctx = await browser.createBrowserContext();
      undo.push(() => ctx.close());
      return ctx;
    },
  };
  let failure = null;
  try {
    await within(TEST_MS, Promise.resolve().then(() => fn(t)), 'the test');
  } catch (e) {
    failure = e;
  }
  while (undo.length) {
    try {
      await within(CLEANUP_MS, Promise.resolve().then(undo.pop()), 'a cleanup');
    } catch (e) {
      failure = failure || e;
      console.log('    cleanup of "' + name + '": ' + (e && e.message));
    }
  }
  try {
    await serveTheBuild();
  } catch (e) {
    failure = failure || e;
  }
  results.push([name, !failure]);
  if (!failure) console.log('PASS ' + name + ' (' + (Date.now() - t0) + ' ms)');
  else console.log('FAIL ' + name + ': ' + (failure.stack ? failure.stack.split('\n').slice(0, 3).join(' | ') : failure));
}

let browser = null;
async function main() {
  check(fs.existsSync(path.join(DIR, 'index.html')), DIR + ' has no index.html (run `make web`)');
  const stub = fs.existsSync(path.join(DIR, 'stub-assets'));
  fs.mkdirSync(SHOTS, { recursive: true });
  await startServer();
  mainPort = port;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tossball-chromium-'));
  const args = [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--disable-quic',
    '--no-first-run',
    '--no-default-browser-check',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-extensions',
    '--autoplay-policy=user-gesture-required',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: 120000,
  });
  console.log('web-test: ' + (await browser.version()) + ', ' + url() + ' serving ' + DIR + (stub ? ' (stand-in game)' : ''));

  try {
    // -- the page's own paths, each in a fresh profile context (no service worker, no saves) --
    await test('no WebGL 2: a plain message, no game loaded', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx);
      await page.evaluateOnNewDocument(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      });
      const asked = [];
      page.on('request', (r) => asked.push(r.url()));
      await page.goto(url());
      await waitFailed(page, /WebGL 2/);
      await page.screenshot({ path: path.join(SHOTS, 'no-webgl2.png') });
      check(!asked.some((u) => /tossball\.(js|wasm)$/.test(u)), 'the game was still loaded');
    });

    await test('the wasm cannot be fetched: a message, never a blank canvas', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx);
      await page.setRequestInterception(true);
      page.on('request', (r) => (/tossball\.wasm$/.test(r.url()) ? r.respond({ status: 404, body: 'gone' }) : r.continue()));
      await page.goto(url());
      await waitFailed(page, /could not be loaded/);
    });

    await test('a damaged wasm: a message', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx);
      await page.setRequestInterception(true);
      page.on('request', (r) =>
        /tossball\.wasm$/.test(r.url())
          ? r.respond({ status: 200, contentType: 'application/wasm', body: Buffer.from([0, 97, 115, 109, 1, 0, 0, 0, 99, 99]) })
          : r.continue()
      );
      await page.goto(url());
      await waitFailed(page, /could not/);
    });

    await test('progress while loading, then the game; an abort while running shows a message', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx);
      await page.evaluateOnNewDocument(() => {
        window.__messages = [];
        document.addEventListener('DOMContentLoaded', () => {
          const m = document.getElementById('message');
          new MutationObserver(() => window.__messages.push(m.textContent)).observe(m, { childList: true, characterData: true, subtree: true });
        });
      });
      await page.goto(url());
      await waitReady(page);
      const seen = await page.evaluate(() => window.__messages);
      check(seen.some((t) => /Downloading\u2026 [1-9]\d*%/.test(t)), 'no download progress shown: ' + JSON.stringify(seen));
      check(seen.some((t) => /Starting/.test(t)), 'no start-up step shown: ' + JSON.stringify(seen));
      const hidden = await page.evaluate(() => getComputedStyle(document.getElementById('overlay')).display === 'none');
      check(hidden, 'the loading panel still covers the game');
      await page.evaluate(() => {
        try {
          abort('a test abort');
        } catch (e) {}
      });
      await waitFailed(page, /stopped/);
      await page.screenshot({ path: path.join(SHOTS, 'stopped.png') });
    });

    await test('no IndexedDB: the game runs and the page says progress is not kept', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx);
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() {
            throw new DOMException('blocked by the test', 'SecurityError');
          },
        });
      });
      await page.goto(url());
      await waitReady(page);
      const s = await page.evaluate(() => ({ storage: window.tossball.storage, notices: window.tossball.notices, shown: !document.getElementById('notice').hidden }));
      check(s.storage === false, 'storage reported as ' + s.storage);
      check(s.shown && s.notices.some((n) => /IndexedDB\) is unavailable/.test(n)), 'no notice: ' + JSON.stringify(s.notices));
    });

    await test('URL parameters: ?seed and ?autoplay validated, bad ones ignored with a notice', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx);
      const cases = [
        ['?seed=007&autoplay=1', ['--seed', '7', '--autoplay'], 0],
        ['?seed=18446744073709551615', ['--seed', '18446744073709551615'], 0],
        ['?seed=18446744073709551616&autoplay=yes', [], 2],
        ['?seed=-1', [], 1],
        ['?seed=1e3&autoplay=0&other=x', [], 1],
      ];
      for (const [q, want, notices] of cases) {
        // The arguments are fixed before the game loads; the game itself is not needed here.
        await page.setRequestInterception(true);
        page.removeAllListeners('request');
        page.on('request', (r) => (/tossball\.js$/.test(r.url()) ? r.respond({ status: 200, contentType: 'text/javascript', body: '' }) : r.continue()));
        await page.goto(url(q));
        const got = await page.evaluate(() => ({ args: window.tossball.arguments, same: window.Module.arguments === window.tossball.arguments, n: window.tossball.notices.length }));
        check(JSON.stringify(got.args) === JSON.stringify(want) && got.same, q + ' gave ' + JSON.stringify(got.args));
        check(got.n === notices, q + ' gave ' + got.n + ' notices');
      }
    });

    await test('long frames lower the drawing buffer, never below half the capped ratio', async (t) => {
      const ctx = await t.context();
      const page = await newPage(ctx, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await page.goto(url());
      await waitReady(page);
      const full = await page.evaluate(() => document.getElementById('canvas').width);
      await page.evaluate(() => {
        // Every frame made to take 40 ms, as on a phone that cannot keep up.
        const slow = () => {
          const until = performance.now() + 40;
          while (performance.now() < until) {}
          if (!window.__fast) requestAnimationFrame(slow);
        };
        requestAnimationFrame(slow);
      });
      await page.waitForFunction(() => window.tossball.scale < 1, { timeout: 15000, polling: 100 });
      await sleep(6000);
      const s = await canvasFits(page);
      await page.evaluate(() => (window.__fast = true));
      check(s.bw < full, 'buffer still ' + s.bw + ' of ' + full);
      check(s.scale >= 0.5, 'scale ' + s.scale + ' below half');
      console.log('    buffer ' + full + ' -> ' + s.bw + ' px wide (scale ' + s.scale + ')');
    });

    // -- a player's session in one profile: saves and the service worker carry over --
    const ctx = browser.defaultBrowserContext();
    const page = await newPage(ctx);
    let consent = null;

    await test('first load at 540x960: the game draws, the buffer follows the canvas', async () => {
      await page.goto(url());
      await waitReady(page);
      const ms = await page.evaluate(() => window.tossball.firstFrameMs);
      console.log('    first frame ' + ms + ' ms after navigation');
      await canvasFits(page);
      await page.screenshot({ path: path.join(SHOTS, 'first-load-540x960.png') });
    });

    if (stub) {
      await test('stand-in: a touch reaches the game', async () => {
        await tap(page, 'Button_Stub');
        await waitDump(page, 'taps', (n) => n >= 1, 5000);
      });
    } else {
      await test('consent, start, tutorial and a swipe that scores, read back through dump()', async () => {
        await waitDump(page, 'ads.consent_panel', (v) => v === true, 20000, 'the consent panel');
        await tap(page, 'Button_Consent_Yes');
        consent = await waitDump(page, 'ads.consent', (v) => v !== null && v !== undefined, 5000, 'the consent answer');
        await waitDump(page, 'state', (s) => s === 'Game_MainMenu_State', 10000);
        // The consent panel leaves and the menu slides in: a finger waits for them, as a player does.
        await sleep(1200);
        await tap(page, 'ButtonStart');
        await waitDump(page, 'tutorial', (t) => t === 0, 20000, 'the first tutorial');
        const next = (await controls(page)).find((c) => c.name === 'Button_Tutorial_Next');
        if (next) await tap(page, 'Button_Tutorial_Next');
        await tap(page, 'Button_Tutorial_Done');
        await waitDump(page, 'tutorial', (t) => t === -1, 10000, 'the tutorial closing');
        await page.screenshot({ path: path.join(SHOTS, 'match-540x960.png') });
        const vw = 540;
        const vh = 960;
        const scoreOf = (d) => {
          const me = Object.values(d.players || {}).find((p) => p && p.main);
          return me ? me.score : undefined;
        };
        const before = scoreOf(await dump(page));
        let scored = false;
        for (let i = 0; i < 12 && !scored; i++) {
          await sleep(1500);
          await swipe(page, vw / 2, vh * 0.8, vw / 2 + (i % 3) * 6 - 6, vh * 0.38, 160);
          const until = Date.now() + 4000;
          while (Date.now() < until) {
            if (scoreOf(await dump(page)) > before) {
              scored = true;
              break;
            }
            await sleep(150);
          }
        }
        check(scored, 'no swipe scored (score stays ' + before + ')');
        await page.screenshot({ path: path.join(SHOTS, 'scored-540x960.png') });
      });
    }

    await test('hidden page pauses (tossball_page_hidden), shown again resumes', async () => {
      const setHidden = (h) =>
        page.evaluate((h) => {
          Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
          Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
          document.dispatchEvent(new Event('visibilitychange'));
        }, h);
      await setHidden(true);
      if (stub) check((await dump(page)).hidden === 1, 'not told the page is hidden');
      await sleep(300);
      await setHidden(false);
      if (stub) {
        check((await dump(page)).hidden === 0, 'not told the page is shown');
      } else {
        // A match stays paused until the player resumes it, as when the desktop window loses focus.
        const t0 = (await dump(page)).time;
        await sleep(700);
        check((await dump(page)).time === t0, 'the match went on while paused');
        await tap(page, 'Button_Resume');
        await sleep(700);
        check((await dump(page)).time > t0, 'Resume did not resume the match');
      }
    });

    await test('a reload keeps what was saved (IndexedDB)', async () => {
      const before = await dump(page);
      await page.reload();
      await waitReady(page);
      const after = await dump(page);
      check((await page.evaluate(() => window.tossball.storage)) === true, 'storage not in IndexedDB');
      if (stub) check(after.starts === before.starts + 1, 'start counter ' + before.starts + ' -> ' + after.starts);
      else {
        check(JSON.stringify(field(after, 'ads.consent')) === JSON.stringify(consent), 'consent ' + JSON.stringify(consent) + ' -> ' + JSON.stringify(field(after, 'ads.consent')));
        check(field(after, 'ads.consent_panel') === false, 'the consent question is asked again');
      }
    });

    await test('offline: with the server stopped the reload starts from the service worker', async (t) => {
      await page.waitForFunction(
        async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          if (!reg || !reg.active || !navigator.serviceWorker.controller) return false;
          const keys = await caches.keys();
          return keys.some((k) => k.startsWith('tossball-'));
        },
        { timeout: 30000, polling: 200 }
      );
      const cached = await page.evaluate(async () => {
        const keys = (await caches.keys()).filter((k) => k.startsWith('tossball-'));
        const c = await caches.open(keys[0]);
        return { caches: keys.length, files: (await c.keys()).map((r) => new URL(r.url).pathname) };
      });
      check(cached.caches === 1, 'more than one cache: ' + cached.caches);
      for (const f of ['/', '/index.html', '/tossball.js', '/tossball.wasm', '/tossball.data', '/sw.js'].filter((f) => f !== '/sw.js')) {
        check(cached.files.includes(f), f + ' is not cached: ' + cached.files.join(' '));
      }
      const before = await dump(page);
      // The server comes back after the test (serveTheBuild), whatever happens here.
      await stopServer();
      t.cleanup(() => page.setOfflineMode(false));
      await page.setOfflineMode(true);
      await page.reload();
      await waitReady(page);
      const after = await dump(page);
      if (stub) check(after.starts === before.starts + 1, 'offline start lost the counter');
      else check(field(after, 'ads.consent_panel') === false, 'offline start asks for consent again');
      await page.screenshot({ path: path.join(SHOTS, 'offline-540x960.png') });
    });

    await test('a new build: its service worker takes a new cache and removes the old one', async (t) => {
      // A copy of the build, then the same copy as the next build would leave it.
      const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'tossball-build-'));
      t.cleanup(() => fs.rmSync(copy, { recursive: true, force: true }));
      for (const f of fs.readdirSync(DIR)) {
        if (fs.statSync(path.join(DIR, f)).isFile()) fs.copyFileSync(path.join(DIR, f), path.join(copy, f));
      }
      // Another port, so another origin: nothing of the player's session is seen. The build's own
      // server comes back after the test (serveTheBuild).
      traceT0 = Date.now();
      await stopServer();
      port = 0;
      servedDir = copy;
      await startServer();
      const ctx = await t.context();
      const p = await newPage(ctx);
      if (TRACE) {
        p.on('console', (m) => m.text().startsWith('sw:') && trace('[page] ' + m.text()));
        await p.evaluateOnNewDocument(() => {
          const t0 = performance.timeOrigin;
          const log = (w) => console.log('sw: ' + w + ' @' + Math.round(performance.timeOrigin + performance.now() - t0));
          navigator.serviceWorker.addEventListener('controllerchange', () => log('controllerchange'));
          navigator.serviceWorker.getRegistration().then((r) => {
            if (!r) return log('no registration yet');
            const w = (x) => (x ? x.state : '-');
            log('registration active=' + w(r.active) + ' waiting=' + w(r.waiting) + ' installing=' + w(r.installing));
            r.addEventListener('updatefound', () => {
              const n = r.installing;
              log('updatefound');
              if (n) n.addEventListener('statechange', () => log('new worker ' + n.state));
            });
          });
        });
      }
      const cachesNow = () => p.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('tossball-')));
      await p.goto(url());
      trace('goto');
      await waitReady(p);
      trace('ready');
      await p.waitForFunction(async () => !!navigator.serviceWorker.controller && (await caches.keys()).length > 0, { timeout: 60000, polling: 200 });
      trace('controlled');
      const first = await cachesNow();
      const sw = fs.readFileSync(path.join(copy, 'sw.js'), 'utf8');
      const version = /const VERSION = "([0-9a-f]+)"/.exec(sw)[1];
      fs.writeFileSync(path.join(copy, 'sw.js'), sw.replace(version, 'feedfacefeedface'));
      fs.appendFileSync(path.join(copy, 'index.html'), '<!-- the next build -->\n');
      // A next build comes later than a second: the server's Last-Modified has whole seconds, and
      // a file rewritten within the second of the first fetch would be answered 304, unchanged.
      const later = new Date(Date.now() + 10000);
      for (const f of ['sw.js', 'index.html']) fs.utimesSync(path.join(copy, f), later, later);
      trace('next build written');
      await p.reload();
      trace('reloaded');
      await waitReady(p);
      trace('ready again');
      // The browser looks for a new worker on navigation, but may put the look off on a busy
      // machine: ask once more, as a page left open would be asked by the browser later.
      await p.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()).catch(() => {}));
      trace('update asked');
      await p
        .waitForFunction(async () => {
          const keys = (await caches.keys()).filter((k) => k.startsWith('tossball-'));
          return keys.length === 1 && keys[0] === 'tossball-feedfacefeedface';
        }, { timeout: 60000, polling: 200 })
        .catch(async (e) => {
          const state = await p.evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            const w = (x) => (x ? x.state : null);
            return JSON.stringify({ caches: await caches.keys(), active: w(r && r.active), waiting: w(r && r.waiting), installing: w(r && r.installing) });
          });
          throw new Error('the next build\'s cache: ' + state + ' (' + e.message + ')');
        });
      trace('new cache only');
      await p.reload();
      await waitReady(p);
      trace('ready on the next build');
      const html = await p.evaluate(() => new XMLSerializer().serializeToString(document));
      check(first.length === 1 && first[0] === 'tossball-' + version, 'first cache ' + first);
      check(html.includes('the next build'), 'the new build is not the one served');
    });

    await test('a 390x844 phone at 3x: the canvas fits, the buffer stays <= 2x, every control on screen (portrait, landscape)', async (t) => {
      const phone = await newPage(ctx, { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      t.cleanup(() => phone.close());
      await phone.goto(url());
      await waitReady(phone);
      await sleep(1000);
      const p = await canvasFits(phone);
      console.log('    portrait buffer ' + p.bw + 'x' + p.bh + ' (scale ' + p.scale + ')');
      const list = await controlsOnScreen(phone);
      console.log('    portrait controls: ' + list.map((c) => c.name).join(' '));
      await phone.screenshot({ path: path.join(SHOTS, 'phone-portrait-390x844.png') });
      await phone.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await sleep(1000);
      const l = await canvasFits(phone);
      console.log('    landscape buffer ' + l.bw + 'x' + l.bh + ' (scale ' + l.scale + ')');
      await controlsOnScreen(phone);
      await phone.screenshot({ path: path.join(SHOTS, 'phone-landscape-844x390.png') });
      if (!stub) {
        // A finger's press of a third of a second, while the frames are slow, starts the match.
        await tap(phone, 'ButtonStart', 300);
        await waitDump(phone, 'state', (s) => s !== 'Game_MainMenu_State', 10000, 'the match starting from the landscape menu');
        await sleep(1500);
        await controlsOnScreen(phone);
        await phone.screenshot({ path: path.join(SHOTS, 'phone-landscape-match-844x390.png') });
      }
      await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await sleep(500);
      await canvasFits(phone);
    });
  } finally {
    await within(CLEANUP_MS, browser.close(), 'closing the browser').catch((e) => {
      console.log('    ' + e.message + '; killed');
      browser.process().kill('SIGKILL');
    });
    await stopServer();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main()
  .catch((e) => {
    results.push(['setting up', false]);
    console.log('FAIL ' + (e && e.stack ? e.stack : e));
  })
  .finally(() => {
    const passed = results.filter((r) => r[1]).length;
    const failed = results.length - passed;
    console.log(passed + ' passed, ' + failed + ' failed');
    process.exit(failed ? 1 : 0);
  });
