// The page's figures in headless Chromium (its software canvas), as a phone of 844 x 390 CSS pixels at
// device pixel ratio 2: the office frame (engine, draw list and its execution on the canvas), the first
// frame after navigation, the compressed size of every file the page downloads, and the heap after an
// hour of scripted play. Prints "NAME = VALUE UNIT (target ...)" lines as bench/run.sh reads them.
// usage: node bench/web/web_bench.mjs [--quick]
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { serve, launch, phone, open, run, touch, SITE } from "../../tests/web/harness.mjs";

const quick = process.argv.includes("--quick");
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
      if (name === "version.txt") continue;
      const body = readFileSync(full);
      raw += body.length;
      gz += zlib.gzipSync(body, { level: 9 }).length;
      br += zlib.brotliCompressSync(body).length;
    }
  };
  walk(SITE);
  return { raw, gz, br };
}

const site = await serve();
const browser = await launch();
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

  // The office as a player sees it: tablet down, the walkers and the clock moving, a tap now and then.
  const context = await phone(browser);
  const page = await open(context, site.url);
  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await touch(page, "Basla");
  await page.waitForTimeout(1500);
  const frames = quick ? 120 : 900;
  const times = await page.evaluate(async (n) => {
    const m = window.Module, out = { frame: [], draw: [] };
    // The canvas records its commands and rasters them later; reading one pixel makes it raster the
    // frame now, so the time counted is the whole frame's.
    const probe = document.getElementById("game").getContext("2d");
    for (let i = 0; i < n; ++i) {
      if (i % 30 === 0) window.hazine.run(["tap free"]);
      const before = window.hazine.frameTimes().length;
      const t0 = performance.now();
      m._hz_frame(1 / 60);
      probe.getImageData(0, 0, 1, 1);
      out.frame.push(performance.now() - t0);
      const drawn = window.hazine.frameTimes();
      if (drawn.length > before) out.draw.push(drawn[drawn.length - 1]);
      await new Promise((r) => requestAnimationFrame(r));
    }
    return out;
  }, frames);
  figure("web office frame median", percentile(times.frame, 0.5).toFixed(2), "ms", "target <= 4 ms at 844x390x2");
  figure("web office frame p99", percentile(times.frame, 0.99).toFixed(2), "ms", "target <= 8 ms");
  const worst = [...times.frame].sort((a, b) => b - a).slice(0, 12).map((t) => t.toFixed(1)).join(" ");
  console.log(`(slowest office frames, ms: ${worst})`);
  figure("web office canvas commands median", percentile(times.draw, 0.5).toFixed(2), "ms",
    `anchor, ${times.draw.length} of ${times.frame.length} frames drawn`);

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
