#!/usr/bin/env node
// The browser build's figures: the whole download gzipped, the first frame from navigation in
// headless Chromium, and the frame rate with the bot playing at 540x960 1x and 390x844 3x.
//
//   node bench/web_bench.js [--dir build/web] [--seconds 10] [--runs 5]
//
// Headless Chromium here draws with SwiftShader (software), so the frame rates are a floor, not
// what a phone's GPU gives. Uses the puppeteer-core installed by `make web-test` (tests/web).
'use strict';
const { spawn, execSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const ROOT = path.resolve(__dirname, '..');
const puppeteer = require(path.join(ROOT, 'tests', 'web', 'node_modules', 'puppeteer-core'));
const argv = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : dflt;
};
const DIR = path.resolve(ROOT, opt('--dir', 'build/web'));
const SECONDS = Number(opt('--seconds', '10'));
const RUNS = Number(opt('--runs', '5'));

function sizes() {
  const rows = [];
  for (const f of fs.readdirSync(DIR).sort()) {
    const p = path.join(DIR, f);
    if (!fs.statSync(p).isFile()) continue;
    const raw = fs.readFileSync(p);
    rows.push({ file: f, raw: raw.length, gzip: zlib.gzipSync(raw, { level: 9 }).length });
  }
  return rows;
}

function serve() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(ROOT, 'scripts', 'web-serve'), '--dir', DIR, '--port', '0', '--quiet'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ child, base: 'http://127.0.0.1:' + m[1] + '/' });
    });
    child.on('exit', (c) => reject(new Error('web-serve exited ' + c)));
  });
}

async function main() {
  const rows = sizes();
  const kb = (n) => (n / 1024).toFixed(0).padStart(6) + ' KB';
  console.log('file                      raw       gzip -9');
  let raw = 0;
  let gz = 0;
  for (const r of rows) {
    console.log(r.file.padEnd(24) + kb(r.raw) + '  ' + kb(r.gzip));
    raw += r.raw;
    gz += r.gzip;
  }
  console.log('whole download'.padEnd(24) + kb(raw) + '  ' + kb(gz) + '   (' + (gz / 1048576).toFixed(2) + ' MB gzip; goal <= 1.5 MB)');

  const { child, base } = await serve();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tossball-bench-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const chromium = process.env.TOSSBALL_CHROMIUM || execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim();
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, userDataDir: profile, args, protocolTimeout: 300000 });
  try {
    const ready = (page) => page.waitForFunction(() => window.tossball && (window.tossball.ready || window.tossball.error), { timeout: 60000, polling: 10 });

    // First frame: each run in a fresh context (nothing cached, no service worker).
    const firsts = [];
    for (let i = 0; i < RUNS; i++) {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
      await page.goto(base);
      await ready(page);
      firsts.push(await page.evaluate(() => window.tossball.firstFrameMs));
      await ctx.close();
    }
    firsts.sort((a, b) => a - b);
    console.log('first frame from navigation: median ' + firsts[Math.floor(firsts.length / 2)] + ' ms of ' + JSON.stringify(firsts) + ' (goal <= 1500 ms)');

    // Frame rate with the bot playing.
    for (const vp of [
      { width: 540, height: 960, deviceScaleFactor: 1, goal: 60 },
      { width: 390, height: 844, deviceScaleFactor: 3, goal: 30 },
    ]) {
      for (const adaptive of [false, true]) {
        const ctx = await browser.createBrowserContext();
        const page = await ctx.newPage();
        await page.setViewport({ width: vp.width, height: vp.height, deviceScaleFactor: vp.deviceScaleFactor, isMobile: true, hasTouch: true });
        await page.goto(base + '?autoplay=1&seed=1');
        await ready(page);
        await page.evaluate((a) => (window.tossball.adaptive = a), adaptive);
        await new Promise((r) => setTimeout(r, adaptive ? 6000 : 2000));
        const m = await page.evaluate(
          (ms) =>
            new Promise((resolve) => {
              let frames = 0;
              const t0 = performance.now();
              function f(now) {
                frames += 1;
                if (now - t0 < ms) requestAnimationFrame(f);
                else {
                  const c = document.getElementById('canvas');
                  resolve({ fps: (frames * 1000) / (now - t0), w: c.width, h: c.height, scale: window.tossball.scale });
                }
              }
              requestAnimationFrame(f);
            }),
          SECONDS * 1000
        );
        console.log(
          'bot playing at ' + vp.width + 'x' + vp.height + ' ' + vp.deviceScaleFactor + 'x, ' + (adaptive ? 'buffer lowered while slow' : 'buffer held at min(DPR,2)') + ': ' +
            m.fps.toFixed(1) + ' fps over ' + SECONDS + ' s, drawing buffer ' + m.w + 'x' + m.h + ' (scale ' + m.scale + '; goal ' + vp.goal + ' fps)'
        );
        await ctx.close();
      }
    }
  } finally {
    await browser.close();
    child.kill('SIGTERM');
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
