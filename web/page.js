// Tossball's page: checks what the browser can do, loads the game with a progress bar, sizes the
// canvas, keeps saves in IndexedDB, pauses when hidden, and says plainly what went wrong when
// something does. The game itself is tossball.js + tossball.wasm + tossball.data.
'use strict';
(function () {
  // Replaced by scripts/web-finish: {version, sizes: {file: bytes}}.
  const BUILD = /*@BUILD@*/ null;
  const MAX_DEVICE_RATIO = 2; // the drawing buffer never exceeds 2 pixels per CSS pixel
  const MIN_SCALE = 0.5; // ... and is lowered to at most half of that while frames run long
  const SEED_MAX = 18446744073709551615n;

  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const overlay = document.getElementById('overlay');
  const message = document.getElementById('message');
  const detail = document.getElementById('detail');
  const fill = document.getElementById('fill');
  const retry = document.getElementById('retry');
  const noticeBox = document.getElementById('notice');

  const api = {
    ready: false, // true once the game has drawn its first frame
    error: null, // the message shown when loading or running failed
    storage: null, // true: /data lives in IndexedDB; false: it is lost when the page closes
    firstFrameMs: null, // milliseconds from navigation to the first frame
    arguments: [],
    notices: [],
    scale: 1, // the share of the capped device pixel ratio the drawing buffer uses now
    adaptive: true, // false keeps the scale where it is (measurements)
    dump() {
      return callString('tossball_dump');
    },
    controls() {
      return JSON.parse(callString('tossball_controls'));
    },
  };
  window.tossball = api;

  // ---- messages ---------------------------------------------------------------------------------
  let failed = false;
  function fail(text, why) {
    const reason = why === undefined || why === null ? '' : String(why && why.message ? why.message : why);
    console.error('tossball: ' + text + (reason ? ' (' + reason + ')' : ''));
    if (failed) return;
    failed = true;
    api.error = text + (reason ? ' (' + reason + ')' : '');
    overlay.classList.remove('gone');
    overlay.classList.add('failed');
    message.textContent = text;
    detail.textContent = reason;
    retry.hidden = false;
  }
  retry.addEventListener('click', () => location.reload());

  let noticeTimer = 0;
  function notice(text, ms) {
    console.warn('tossball: ' + text);
    api.notices.push(text);
    noticeBox.textContent = text;
    noticeBox.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => (noticeBox.hidden = true), ms || 8000);
  }

  function status(text, fraction) {
    if (failed) return;
    message.textContent = text;
    if (fraction !== undefined) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
  }

  window.addEventListener('error', (e) => {
    if (e.message && /ResizeObserver loop/.test(e.message)) return;
    fail('Tossball stopped because of an error.', e.error || e.message);
  });
  window.addEventListener('unhandledrejection', (e) => fail('Tossball stopped because of an error.', e.reason));

  // ---- what the browser must have -----------------------------------------------------------
  if (typeof WebAssembly !== 'object') {
    fail('This browser cannot run Tossball: it has no WebAssembly. Try a current Chrome, Firefox or Safari.');
    return;
  }
  const gl = document.createElement('canvas').getContext('webgl2');
  if (!gl) {
    fail(
      'This browser cannot show Tossball: WebGL 2 is missing or turned off. ' +
        'Turn on hardware acceleration, or try a current Chrome, Firefox or Safari.'
    );
    return;
  }
  const lose = gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();

  // ---- URL parameters -------------------------------------------------------------------------
  const params = new URLSearchParams(location.search);
  if (params.has('seed')) {
    const s = params.get('seed');
    if (/^[0-9]{1,20}$/.test(s) && BigInt(s) <= SEED_MAX) {
      api.arguments.push('--seed', BigInt(s).toString());
    } else {
      notice('Ignored ?seed=' + s + ': it must be a whole number from 0 to ' + SEED_MAX + '.');
    }
  }
  if (params.has('autoplay')) {
    const a = params.get('autoplay');
    if (a === '1') api.arguments.push('--autoplay');
    else if (a !== '0') notice('Ignored ?autoplay=' + a + ': use ?autoplay=1.');
  }

  // ---- canvas size ----------------------------------------------------------------------------
  // CSS size: the viewport inside the safe areas. Drawing buffer: CSS size x min(DPR, 2) x scale.
  let cssWidth = 0;
  let cssHeight = 0;
  function measure() {
    const r = stage.getBoundingClientRect();
    cssWidth = r.width;
    cssHeight = r.height;
  }
  function fit() {
    if (canvas.style.width !== '100%') canvas.style.width = '100%';
    if (canvas.style.height !== '100%') canvas.style.height = '100%';
    const ratio = Math.min(window.devicePixelRatio || 1, MAX_DEVICE_RATIO) * api.scale;
    const w = Math.max(1, Math.round(cssWidth * ratio));
    const h = Math.max(1, Math.round(cssHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
  }
  function relayout() {
    measure();
    fit();
  }
  relayout();
  window.addEventListener('resize', relayout);
  window.addEventListener('orientationchange', relayout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', relayout);
  if (window.ResizeObserver) new ResizeObserver(relayout).observe(stage);

  // Frame pacing: while frames run long the drawing buffer shrinks in steps; after a long run of
  // quick frames it grows one step back, and stops trying if that made frames long again.
  // The buffer is never resized under a finger: a press or a swipe keeps one size from start to end
  // (the game compares a finger's positions in drawable pixels).
  const pace = { start: 0, frames: 0, long: 0, quickSince: 0, lastRaise: -1e9, raiseLocked: false, last: 0 };
  const pressed = new Set();
  let releasedAt = -1e9;
  const press = (e) => {
    if (e.changedTouches) for (const t of e.changedTouches) pressed.add('t' + t.identifier);
    else if (e.pointerType === 'mouse') pressed.add('mouse');
  };
  const release = (e) => {
    if (e.changedTouches) for (const t of e.changedTouches) pressed.delete('t' + t.identifier);
    else if (e.pointerType === 'mouse') pressed.delete('mouse');
    if (e.touches && e.touches.length === 0) pressed.clear();
    releasedAt = performance.now();
  };
  window.addEventListener('touchstart', press, { capture: true, passive: true });
  window.addEventListener('pointerdown', press, { capture: true, passive: true });
  for (const type of ['touchend', 'touchcancel', 'pointerup', 'pointercancel']) {
    window.addEventListener(type, release, { capture: true, passive: true });
  }
  window.addEventListener('blur', () => pressed.clear());
  function onFrame(now) {
    requestAnimationFrame(onFrame);
    fit(); // the game's window code may set the canvas size; the page owns it
    if (!api.ready || document.hidden || !api.adaptive) {
      pace.last = 0;
      return;
    }
    if (pace.last === 0 || now - pace.last > 250) {
      pace.last = now;
      pace.start = now;
      pace.frames = 0;
      pace.long = 0;
      if (!pace.quickSince) pace.quickSince = now;
      return;
    }
    const dt = now - pace.last;
    pace.last = now;
    pace.frames += 1;
    if (dt > 22) pace.long += 1;
    if (now - pace.start < 1000) return;
    // Judged once the finger is up and the game has taken the release in its own size.
    if (pressed.size > 0 || now - releasedAt < 300) return;
    const longShare = pace.long / pace.frames;
    pace.start = now;
    pace.frames = 0;
    pace.long = 0;
    if (longShare > 0.25 && api.scale > MIN_SCALE) {
      if (now - pace.lastRaise < 3000) pace.raiseLocked = true;
      api.scale = Math.max(MIN_SCALE, Math.round(api.scale * 0.8 * 100) / 100);
      pace.quickSince = now;
      fit();
    } else if (longShare > 0.05) {
      pace.quickSince = now;
    } else if (!pace.raiseLocked && api.scale < 1 && now - pace.quickSince > 10000) {
      api.scale = Math.min(1, Math.round((api.scale / 0.8) * 100) / 100);
      pace.lastRaise = now;
      pace.quickSince = now;
      fit();
    }
  }
  requestAnimationFrame(onFrame);

  // ---- touch, sound, visibility -------------------------------------------------------------
  // No page scrolling, pull-to-refresh or pinch zoom; the game reads the touches on the canvas.
  const keep = (e) => e.target === retry;
  document.addEventListener('touchmove', (e) => keep(e) || e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());
  document.addEventListener('dblclick', (e) => e.preventDefault());

  // Browsers start sound only after a touch: every audio context the game makes is resumed on the
  // first touch, click or key press (and on later ones if it was suspended again).
  const contexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (typeof Base !== 'function') continue;
    window[name] = new Proxy(Base, {
      construct(target, args, newTarget) {
        const ctx = Reflect.construct(target, args, newTarget);
        contexts.push(ctx);
        return ctx;
      },
    });
  }
  function resumeAudio() {
    for (const ctx of contexts) {
      if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    }
  }
  for (const type of ['touchstart', 'touchend', 'pointerdown', 'mousedown', 'keydown']) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }

  let hiddenSent = false;
  function exported(name) {
    const f = window.Module && window.Module['_' + name];
    return typeof f === 'function' ? f : null;
  }
  function pageHidden() {
    const f = exported('tossball_page_hidden');
    if (api.ready && f && !hiddenSent) {
      hiddenSent = true;
      f();
    }
  }
  function pageShown() {
    const f = exported('tossball_page_shown');
    if (api.ready && f && hiddenSent) {
      hiddenSent = false;
      f();
      relayout();
    }
  }
  document.addEventListener('visibilitychange', () => (document.hidden ? pageHidden() : pageShown()));
  window.addEventListener('pagehide', () => {
    if (!hiddenSent) pageHidden(); // pauses, saves and syncs
    else syncData();
  });
  window.addEventListener('pageshow', (e) => {
    if (e.persisted && !document.hidden) pageShown();
  });

  // ---- saves in IndexedDB -------------------------------------------------------------------
  function fsApi() {
    return typeof FS !== 'undefined' ? FS : window.Module.FS;
  }
  // The game's own sync (one FS.syncfs at a time, a second one queued) when it has one.
  function syncData() {
    if (api.storage !== true) return;
    try {
      if (typeof window.Module.tossballSyncData === 'function') window.Module.tossballSyncData();
      else fsApi().syncfs(false, (err) => err && console.error('tossball: saving to IndexedDB failed', err));
    } catch (e) {
      console.error('tossball: saving to IndexedDB failed', e);
    }
  }
  function probeIndexedDB() {
    return new Promise((resolve) => {
      const done = (ok) => {
        clearTimeout(timer);
        resolve(ok);
      };
      const timer = setTimeout(() => done(false), 5000);
      try {
        const req = window.indexedDB.open('tossball-storage-check');
        req.onsuccess = () => {
          req.result.close();
          done(true);
        };
        req.onerror = () => done(false);
        req.onblocked = () => done(false);
      } catch (e) {
        done(false);
      }
    });
  }
  // Before main(): /data comes from IndexedDB. Without storage it lives in memory only, and the
  // page says so; if the stored data cannot be read, it is left untouched in IndexedDB rather than
  // overwritten by a fresh start.
  function mountData() {
    const fs = fsApi();
    const addDep = typeof addRunDependency === 'function' ? addRunDependency : Module.addRunDependency;
    const removeDep = typeof removeRunDependency === 'function' ? removeRunDependency : Module.removeRunDependency;
    fs.mkdir('/data');
    addDep('tossball-data');
    probeIndexedDB().then((ok) => {
      if (!ok || typeof IDBFS === 'undefined') {
        api.storage = false;
        notice('Storage (IndexedDB) is unavailable in this browser: progress will be lost when the page closes.', 12000);
        removeDep('tossball-data');
        return;
      }
      fs.mount(IDBFS, {}, '/data');
      fs.syncfs(true, (err) => {
        if (err) {
          try {
            fs.unmount('/data');
          } catch (e) {}
          api.storage = false;
          notice('Saved progress could not be read from storage; this session will not be kept.', 12000);
        } else {
          api.storage = true;
        }
        removeDep('tossball-data');
      });
    });
  }

  // ---- loading --------------------------------------------------------------------------------
  const sizes = (BUILD && BUILD.sizes) || {};
  const loaded = { wasm: 0, data: 0 };
  const total = { wasm: sizes['tossball.wasm'] || 0, data: sizes['tossball.data'] || 0 };
  let downloadsDone = false;
  function showProgress() {
    const all = total.wasm + total.data;
    const got = Math.min(loaded.wasm, total.wasm || loaded.wasm) + Math.min(loaded.data, total.data || loaded.data);
    const fraction = all > 0 ? got / all : 0;
    const mb = (n) => (n / 1048576).toFixed(1);
    if (!downloadsDone) {
      status('Downloading\u2026 ' + Math.round(fraction * 100) + '%', fraction * 0.9);
      detail.textContent = all > 0 ? mb(got) + ' of ' + mb(all) + ' MB' : '';
    }
  }
  // The wasm is fetched here so that its download shows in the progress bar; it still compiles
  // while it streams in.
  function counted(response, key) {
    if (!response.body || !window.ReadableStream) return response;
    const reader = response.body.getReader();
    const stream = new ReadableStream({
      pull(controller) {
        return reader.read().then(({ done, value }) => {
          if (done) {
            controller.close();
            return;
          }
          loaded[key] += value.byteLength;
          showProgress();
          controller.enqueue(value);
        });
      },
    });
    return new Response(stream, { headers: { 'Content-Type': 'application/wasm' } });
  }
  function instantiateWasm(imports, receiveInstance) {
    fetch('tossball.wasm', { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok) throw new Error('tossball.wasm: HTTP ' + response.status);
        if (!total.wasm) total.wasm = Number(response.headers.get('Content-Length')) || 0;
        const body = counted(response, 'wasm');
        if (typeof WebAssembly.instantiateStreaming === 'function') {
          return WebAssembly.instantiateStreaming(body, imports);
        }
        return body.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
      })
      .then((result) => {
        status('Starting\u2026', 0.95);
        receiveInstance(result.instance, result.module);
      })
      .catch((e) => fail('Tossball could not be loaded. Check the connection and reload.', e));
    return {};
  }

  window.Module = {
    canvas,
    arguments: api.arguments,
    preRun: [mountData],
    instantiateWasm,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus(text) {
      // The data package reports "Downloading data... (loaded/total)".
      const m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m) {
        loaded.data = Number(m[1]);
        if (!total.data) total.data = Number(m[2]);
        showProgress();
      }
    },
    monitorRunDependencies(left) {
      if (left === 0 && !downloadsDone) {
        downloadsDone = true;
        status('Starting\u2026', 0.97);
        detail.textContent = '';
      }
    },
    onAbort(what) {
      fail(api.ready ? 'Tossball stopped because of an error.' : 'Tossball could not start.', what);
    },
    onExit(code) {
      if (code === 0) {
        overlay.classList.remove('gone');
        overlay.classList.add('failed');
        message.textContent = 'The game has closed.';
        detail.textContent = '';
        retry.textContent = 'Play again';
        retry.hidden = false;
      } else {
        fail('Tossball stopped (exit code ' + code + ').');
      }
    },
    tossballFirstFrame() {
      if (api.ready || failed) return;
      api.ready = true;
      api.firstFrameMs = Math.round(performance.now());
      overlay.classList.add('gone');
      relayout();
      canvas.focus({ preventScroll: true });
    },
  };

  function callString(name) {
    const f = exported(name);
    if (!f) throw new Error(name + ' is not available (the game has not loaded)');
    const toString = typeof UTF8ToString === 'function' ? UTF8ToString : window.Module.UTF8ToString;
    return toString(f());
  }

  status('Downloading\u2026', 0);
  const script = document.createElement('script');
  script.src = 'tossball.js';
  script.async = true;
  script.onerror = () => fail('Tossball could not be loaded. Check the connection and reload.', 'tossball.js');
  document.body.appendChild(script);

  // Offline play: the service worker keeps every file of this build.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('tossball: no offline copy', e));
    });
  }
})();
