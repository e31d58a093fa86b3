// The page's figures in headless Chromium (its software canvas), as a phone of 844 x 390 CSS pixels at
// device pixel ratio 2: the office frame (engine, draw list and its execution on the canvas, one engine
// frame per animation frame) beside a page that only clears its canvas, the first frame after
// navigation, the compressed size of every file the page downloads, the heap after an hour of scripted
// play; and a slow phone (pixel ratio 3, the processor slowed six times): the first frame from the
// offline copy and where it waited, frame rates idle, tapping and in the market, and the time from a
// touch to its frame; a first visit over a slow mobile link; and Lighthouse's mobile scores
// (bench/web/lighthouse.mjs, when npm ci here has installed it). Prints "NAME = VALUE UNIT (target ...)"
// lines as bench/run.sh reads them. --start measures only the start: the download, the first frames;
// --frames only the slow phone's frame rates and touch times (a few minutes less to wait while the
// drawing path changes).
// usage: node bench/web/web_bench.mjs [--quick] [--start | --frames]
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, phone, open, started, run, touch, where, SITE, newGame, controlledByServiceWorker } from "../../tests/web/harness.mjs";
import { lighthouse } from "./lighthouse.mjs";

const quick = process.argv.includes("--quick");
const startOnly = process.argv.includes("--start");
const framesOnly = process.argv.includes("--frames");
const figure = (name, value, unit, target) => console.log(`${name} = ${value} ${unit} (${target})`);
const percentile = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(p * s.length))];
};

// The download: every file of the site but the help page (opened only on request), gzip -9 as a web
// server would send it, and brotli beside it.
function downloadSize() {
  let raw = 0, gz = 0, br = 0;
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const full = path.join(dir, name);
      if (statSync(full).isDirectory()) { if (name !== "assets") walk(full); continue; }
      // The site's own compressed copies are what a server sends, not more to download; the
      // screenshots serve only an install dialog.
      if (name === "version.txt" || /\.(br|gz)$/.test(name)) continue;
      if (dir.endsWith("screenshots")) continue;
      const body = readFileSync(full);
      raw += body.length;
      gz += zlib.gzipSync(body, { level: 9 }).length;
      br += zlib.brotliCompressSync(body).length;
    }
  };
  walk(SITE);
  return { raw, gz, br };
}

// Animation frames the page gets in the given seconds, per second.
const fps = (page, seconds) => page.evaluate(async (s) => {
  let n = 0;
  const t0 = performance.now();
  await new Promise((resolve) => {
    const f = (now) => { ++n; if (now - t0 < s * 1000) requestAnimationFrame(f); else resolve(); };
    requestAnimationFrame(f);
  });
  return n / ((performance.now() - t0) / 1000);
}, seconds);

// A slow phone: 844 x 390 at a pixel ratio of 3, the processor slowed six times. The first frame when
// the files come from the service worker's cache, then the frame rate of the idle office, of the open
// market and of a player tapping five times a second, and the time from a touch to the frame that
// shows it (the animation frame after the one that drew the tap's change).
async function slowPhone() {
  const context = await phone(browser, { deviceScaleFactor: 3 });
  const page = await open(context, site.url);
  await controlledByServiceWorker(page);
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 6 });
  // Each start follows a page that has settled (every picture decoded), as a player's next visit
  // does; a reload while the last page still decodes its pictures waits for it to be taken down, and
  // is shown beside it.
  const settled = () => page.waitForFunction(() => window.hazine.picturesDecoded() > 0, null, { timeout: 60000 });
  const cached = [], steps = [], hurried = [];
  const starts = framesOnly ? 0 : quick ? 1 : 3;
  for (let i = 0; i < starts; ++i) {
    await settled();
    await page.reload();
    await started(page);
    cached.push(await page.evaluate(() => window.hazine.firstFrameAt()));
    steps.push(await startSteps(page));
  }
  for (let i = 0; i < starts; ++i) {
    await page.reload();
    await started(page);
    hurried.push(await page.evaluate(() => window.hazine.firstFrameAt()));
  }
  if (starts) {
    figure("web slow phone first frame from cache", percentile(cached, 0.5).toFixed(0), "ms",
      `target <= 1500 ms, 6x slower processor, median of ${cached.length}`);
    console.log(`(where the first frame from cache waited, ms from navigation, median: ${medianSteps(steps)})`);
    figure("web slow phone first frame, reloaded while loading", percentile(hurried, 0.5).toFixed(0), "ms",
      `anchor, reloaded at the first frame, the last page's pictures still decoding, median of ${hurried.length}`);
  }
  if (startOnly) return context.close();
  await page.waitForFunction(() => window.hazine.picturesDecoded() > 0, null, { timeout: 60000 });
  await touch(page, "YeniOyun");
  await page.waitForTimeout(1000);
  await run(page, 'set AnaMenu.name.text "Ali"');
  await touch(page, "Basla");
  await page.waitForTimeout(2000);
  const seconds = quick ? 2 : 5;
  figure("web slow phone idle office", (await fps(page, seconds)).toFixed(1), "fps", "target >= 55 fps");

  await page.evaluate(() => {
    window.benchLatencies = [];
    document.getElementById("game").addEventListener("pointerdown", (e) => {
      const at = e.timeStamp, drawsBefore = window.hazine.frameTimes().length;
      let drawn = false;
      const f = (now) => {
        if (drawn) return window.benchLatencies.push(now - at);
        drawn = window.hazine.frameTimes().length > drawsBefore;
        requestAnimationFrame(f);
      };
      requestAnimationFrame(f);
    }, true);
  });
  const free = await where(page, "free");
  const tapping = fps(page, seconds);
  for (let t = 0; t < seconds * 5; ++t) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: free.x, y: free.y }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await page.waitForTimeout(200);
  }
  figure("web slow phone tapping 5/s", (await tapping).toFixed(1), "fps", "target >= 50 fps");
  const latencies = await page.evaluate(() => window.benchLatencies);
  figure("web slow phone touch to visible p95", percentile(latencies, 0.95).toFixed(0), "ms",
    `target <= 100 ms, median ${percentile(latencies, 0.5).toFixed(0)} ms of ${latencies.length} touches`);

  await run(page, "call UIManager.TabletUp", "call UIManager.MarketMenuButton");
  await page.waitForTimeout(1500);
  figure("web slow phone open market", (await fps(page, seconds)).toFixed(1), "fps", "target >= 55 fps");
  if (page.errors.length) throw new Error("page errors: " + page.errors.join("; "));
  await context.close();
}

// The steps of the page's start as it marks them (hazine.js), in ms from navigation, beside the
// moment the page's own HTML was parsed.
const startSteps = (page) => page.evaluate(() => {
  const steps = { "page parsed": performance.getEntriesByType("navigation")[0].domInteractive };
  for (const m of performance.getEntriesByType("mark")) if (m.name.startsWith("hazine ")) steps[m.name.slice(7)] = m.startTime;
  return steps;
});
const medianSteps = (runs) => Object.keys(runs[0]).map((step) => `${step} ${percentile(runs.map((r) => r[step]), 0.5).toFixed(0)}`).join(", ");

// A first visit over a slow mobile link (150 ms each way, 1.6 Mbps down, 750 kbps up) on a phone whose
// processor is four times slower: nothing cached, no service worker yet. The first frame, where it
// waited, and the bytes the server sent for the visit beside the site's compressed size.
async function firstVisitSlowLink() {
  const runs = [], steps = [];
  let bytes = 0;
  for (let i = 0; i < (quick ? 1 : 3); ++i) {
    const context = await phone(browser, { deviceScaleFactor: 3 });
    const page = await context.newPage();
    page.errors = [];
    page.on("pageerror", (e) => page.errors.push(e.message));
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
      uploadThroughput: 750e3 / 8 });
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const from = site.served.length;
    await page.goto(site.url);
    await page.waitForFunction(() => window.hazine && window.hazine.firstFrameAt() > 0, null, { timeout: 60000 });
    runs.push(await page.evaluate(() => window.hazine.firstFrameAt()));
    steps.push(await startSteps(page));
    await controlledByServiceWorker(page);
    await page.waitForTimeout(300);
    bytes = site.served.slice(from).filter((r) => r.status === 200).reduce((n, r) => n + r.bytes, 0);
    if (page.errors.length) throw new Error("page errors: " + page.errors.join("; "));
    await context.close();
  }
  figure("web first visit slow link first frame", percentile(runs, 0.5).toFixed(0), "ms",
    `target <= 5000 ms, 150 ms / 1.6 Mbps, 4x slower processor, median of ${runs.length}`);
  console.log(`(where the first visit waited, ms from navigation, median: ${medianSteps(steps)})`);
  const compressed = siteCompressed();
  figure("web first visit bytes served", (bytes / compressed).toFixed(3), "x",
    `target <= 1.1 x, ${bytes} bytes served, the site is ${compressed} bytes in its smallest built copies`);
}
// The site as its smallest built copies hold it (the file, its .br or its .gz): every file a visit can
// use, so not the screenshots, which serve only an install dialog.
function siteCompressed() {
  const size = (file) => (existsSync(file) ? statSync(file).size : Infinity);
  let n = 0;
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const full = path.join(dir, name);
      if (statSync(full).isDirectory()) { if (name !== "screenshots") walk(full); }
      else if (!/\.(br|gz)$/.test(name)) n += Math.min(size(full), size(full + ".br"), size(full + ".gz"));
    }
  };
  walk(SITE);
  return n;
}

const site = await serve();
const browser = await launch();
if (framesOnly) {
  try {
    await slowPhone();
  } finally {
    await browser.close();
    site.server.close();
  }
  process.exit(0);
}
try {
  const size = downloadSize();
  figure("web download gzip", (size.gz / 1024).toFixed(0), "KiB", "target <= 1024 KiB");
  figure("web download brotli", (size.br / 1024).toFixed(0), "KiB", `anchor, ${(size.raw / 1024).toFixed(0)} KiB uncompressed`);

  // First frame: a fresh context each time (no cache, no service worker), from navigation start.
  const firsts = [];
  for (let i = 0; i < (quick ? 2 : 5); ++i) {
    const context = await phone(browser);
    const page = await open(context, site.url);
    firsts.push(await page.evaluate(() => window.hazine.firstFrameAt()));
    await context.close();
  }
  figure("web first frame", percentile(firsts, 0.5).toFixed(0), "ms", "target <= 1500 ms, median of " + firsts.length);
  if (startOnly) {
    await slowPhone();
    await firstVisitSlowLink();
    await browser.close();
    site.server.close();
    process.exit(0);
  }

  // The office as a player sees it: tablet down, the walkers and the clock moving, a tap now and then.
  // The page's own loop is held, so each animation frame runs exactly one engine frame, the one timed.
  const context = await phone(browser);
  const page = await open(context, site.url);
  await newGame(page, "Ali", 1500);
  await page.evaluate(() => window.hazine.hold(true));
  await page.waitForTimeout(100);
  const frames = quick ? 120 : 900;
  const times = await page.evaluate(async (n) => {
    const m = window.Module, out = { frame: [], draw: [] };
    // The canvas records its commands and rasters them later; reading one pixel makes it raster the
    // frame now, so the time counted is the whole frame's.
    for (let i = 0; i < n; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
      if (i % 30 === 0) window.hazine.run(["tap free"]);
      const before = window.hazine.frameTimes().length;
      const t0 = performance.now();
      m._hz_frame(1 / 60);
      window.hazine.canvasPixels(0, 0, 1, 1);
      out.frame.push(performance.now() - t0);
      const drawn = window.hazine.frameTimes();
      if (drawn.length > before) out.draw.push(drawn[drawn.length - 1]);
    }
    return out;
  }, frames);
  await page.evaluate(() => window.hazine.hold(false));
  // The floor: a page that only clears a canvas of the same size each animation frame, timed alike,
  // on the same kind of surface as the page's (an offscreen one where the page draws on one).
  const floorPage = await context.newPage();
  await floorPage.setContent("<canvas></canvas>");
  const offscreen = await page.evaluate(() => window.hazine.offscreen());
  const floor = await floorPage.evaluate(async ([n, w, h, offscreen]) => {
    const element = document.querySelector("canvas");
    const canvas = offscreen ? element.transferControlToOffscreen() : element;
    canvas.width = w;
    canvas.height = h;
    const ctx = canvas.getContext("2d", { alpha: false });
    const out = [];
    for (let i = 0; i < n; ++i) {
      await new Promise((r) => requestAnimationFrame(r));
      const t0 = performance.now();
      ctx.fillStyle = i % 2 ? "#1b2a3a" : "#1c2b3b";
      ctx.fillRect(0, 0, w, h);
      ctx.getImageData(0, 0, 1, 1);
      out.push(performance.now() - t0);
    }
    return out;
  }, [frames, ...(await page.evaluate(() => window.hazine.canvasSize())), offscreen]);
  await floorPage.close();
  const median = percentile(times.frame, 0.5), floorMedian = percentile(floor, 0.5);
  figure("web office frame median", median.toFixed(2), "ms", "target <= 4 ms at 844x390x2, one engine frame per animation frame");
  figure("web office frame p99", percentile(times.frame, 0.99).toFixed(2), "ms", "target <= 8 ms");
  figure("web floor frame median", floorMedian.toFixed(2), "ms", "anchor, a page that only clears its canvas");
  figure("web office frame / floor", (median / Math.max(floorMedian, 0.001)).toFixed(2), "x", "target <= 1.5 x");
  const worst = [...times.frame].sort((a, b) => b - a).slice(0, 12).map((t) => t.toFixed(1)).join(" ");
  console.log(`(slowest office frames, ms: ${worst})`);
  figure("web office canvas commands median", percentile(times.draw, 0.5).toFixed(2), "ms",
    `anchor, ${times.draw.length} of ${times.frame.length} frames drawn`);

  await slowPhone();
  await firstVisitSlowLink();

  // An hour of play: a tap every ten seconds, the exchange and the market opened now and then.
  const minutes = quick ? 2 : 60;
  const t0 = Date.now();
  for (let m = 0; m < minutes; ++m)
    await run(page, "fps 30", ...Array.from({ length: 6 }, () => ["tap free", "wait 10"]).flat(),
      ...(m % 10 === 5 ? ["call UIManager.TabletUp", "call UIManager.BorsaMenuButton", "wait 2", "call UIManager.MarketMenuButton",
        "wait 2", "call UIManager.HomeButton", "call UIManager.TabletDown"] : []));
  const heap = await page.evaluate(() => ({ wasm: window.hazine.heapBytes(), js: performance.memory ? performance.memory.usedJSHeapSize : 0,
    rasters: window.hazine.rasterBytes() }));
  const total = heap.wasm + heap.js + heap.rasters;
  figure("web heap after play", (total / 1048576).toFixed(1), "MiB",
    `target <= 64 MiB after ${minutes} game minutes (${((Date.now() - t0) / 1000).toFixed(0)} s): wasm ${(heap.wasm / 1048576).toFixed(1)}, JS ${(heap.js / 1048576).toFixed(1)}, rasters ${(heap.rasters / 1048576).toFixed(1)}`);
  if (page.errors.length) throw new Error("page errors: " + page.errors.join("; "));
  await context.close();
} finally {
  await browser.close();
  site.server.close();
}
// Lighthouse last, alone on the machine: its figures are judged from its own simulated slow phone.
await lighthouse({ runs: quick ? 1 : 3 });
