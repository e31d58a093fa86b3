// What the browser tests share: the served page, Debian's chromium driven by playwright-core as a phone
// (844 x 390 CSS pixels, device pixel ratio 2, touch), screenshots checked for not being blank, and the
// game read through its own script language (window.hazine.run).
import { before, after } from "node:test";
import { chromium } from "playwright-core";
import { mkdir, writeFile } from "node:fs/promises";
import { execFileSync, spawn } from "node:child_process";
import path from "node:path";
import zlib from "node:zlib";
import assert from "node:assert/strict";

export const SITE = path.resolve(process.env.HAZINE_SITE || new URL("../../build/web/site", import.meta.url).pathname);
export const SHOTS = path.resolve(process.env.HAZINE_SHOTS || new URL("../../build/web/screenshots", import.meta.url).pathname);

// The site served and one browser for all the tests of a file: a file calls servedInBrowser() once, and
// `site` and `browser` are set before its first test and closed after its last.
export let site, browser;
export function servedInBrowser(args = []) {
  before(async () => {
    site = await serve();
    browser = await launch(args);
  });
  after(async () => {
    await browser?.close();
    site?.server.close();
  });
}

// The page served as scripts/web.sh serves it (scripts/web_server.py: the compressed copies, cache
// lifetimes, the Content-Security-Policy), on loopback; every response's bytes are counted.
export async function serve(site = SITE, { cert, key } = {}) {
  const script = new URL("../../scripts/web_server.py", import.meta.url).pathname;
  const tls = cert ? ["--cert", cert, "--key", key] : [];
  const child = spawn("python3", [script, "--dir", site, "--port", "0", "--bind", "127.0.0.1", "--log", ...tls],
    { stdio: ["ignore", "pipe", "inherit"] });
  const served = [];
  let buffered = "";
  const port = await new Promise((resolve, reject) => {
    child.once("exit", (code) => reject(new Error("the web server ended with status " + code)));
    child.stdout.on("data", (d) => {
      buffered += d;
      let nl;
      while ((nl = buffered.indexOf("\n")) >= 0) {
        const line = buffered.slice(0, nl);
        buffered = buffered.slice(nl + 1);
        const listening = /^listening \S+ (\d+)$/.exec(line);
        if (listening) resolve(Number(listening[1]));
        const m = /^served (\d+) (\d+) (\S+) (\S+)$/.exec(line);
        if (m) served.push({ status: Number(m[1]), bytes: Number(m[2]), encoding: m[3], path: m[4] });
      }
    });
  });
  const server = { close: () => child.kill("SIGTERM") };
  return { server, url: `${cert ? "https" : "http"}://127.0.0.1:${port}/`, served, bytesServed: () => served.reduce((n, r) => n + r.bytes, 0) };
}

export function chromiumPath() {
  if (process.env.HAZINE_CHROMIUM) return process.env.HAZINE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (install Debian's chromium, or set HAZINE_CHROMIUM)");
}

export async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", ...extraArgs],
  });
}

export async function phone(browser, options = {}) {
  return browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true,
    isMobile: true, locale: "tr-TR", ...options });
}

export async function open(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  page.on("console", (m) => {
    if (process.env.HAZINE_CONSOLE) console.log("page:", m.text());
    // The server's Content-Security-Policy must let the page do all it does.
    if (/Content Security Policy/.test(m.text())) page.errors.push(m.text());
  });
  await page.goto(url);
  await started(page);
  return page;
}

export async function started(page) {
  await page.waitForFunction(() => window.hazine && window.hazine.firstFrameAt() > 0, null, { timeout: 30000 });
}

// Lines of the script language run in the page; the printed lines come back.
export async function run(page, ...lines) {
  const out = await page.evaluate((l) => window.hazine.run(l), lines);
  for (const line of out) assert.ok(!line.startsWith("error:"), `${lines.join(" / ")}: ${line}`);
  return out;
}

// `get PATH` read back as its value's text.
export async function get(page, pathName) {
  const [line] = await run(page, `get ${pathName}`);
  return line.slice(line.indexOf(" = ") + 3);
}

// The CSS point of an object (or of a free spot of the office) for a real touch.
export async function where(page, name) {
  const [line] = await run(page, `point ${name}`);
  const [x, y] = line.slice(line.indexOf(" = ") + 3).split(" ").map(Number);
  const dpr = await page.evaluate(() => window.hazine.pixelRatio());
  return { x: x / dpr, y: y / dpr };
}

export async function touch(page, name) {
  const p = await where(page, name);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForTimeout(80);
}

// A screenshot kept as an artefact, and checked: a blank or one-coloured picture is a failure.
export async function shot(page, name) {
  await mkdir(SHOTS, { recursive: true });
  await page.waitForTimeout(120);
  const file = path.join(SHOTS, name + ".png");
  await page.screenshot({ path: file });
  const colours = await page.evaluate(() => {
    // Every 16th pixel of every 16th row of the drawn frame.
    const [w, h] = window.hazine.canvasSize();
    const seen = new Set();
    for (let y = 0; y < h; y += 16) {
      const d = window.hazine.canvasPixels(0, y, w, 1);
      for (let i = 0; i < d.length; i += 64) seen.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
    }
    return seen.size;
  });
  assert.ok(colours >= 12, `${name}: the picture has only ${colours} colours (blank?)`);
  return file;
}

export async function writeFigures(name, figures) {
  await mkdir(SHOTS, { recursive: true });
  await writeFile(path.join(SHOTS, name + ".json"), JSON.stringify(figures, null, 2) + "\n");
}

// A new game from the menu: its name panel, the name typed through the game, "Başla", then `settle`
// milliseconds for the office to come in.
export async function newGame(page, name = "Ali", settle = 400) {
  await touch(page, "YeniOyun");
  await page.waitForTimeout(700);
  await run(page, `set AnaMenu.name.text "${name}"`);
  await touch(page, "Basla");
  await page.waitForTimeout(settle);
}

// Waits until the page's service worker controls it, so what follows is served from the offline copy.
export async function controlledByServiceWorker(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller)
      await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve));
  });
}

// A PNG as Chromium's screenshots write it (8 bits a channel, RGB or RGBA, not interlaced) decoded
// into RGBA values, row by row.
export function decodePng(file) {
  const chunks = [];
  let width = 0, height = 0, channels = 0;
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at), type = file.toString("latin1", at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error("a PNG of a kind not decoded here");
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") chunks.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels, out = new Uint8Array(width * height * 4);
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const row = new Uint8Array(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[i] = (line[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k) out[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    previous = row;
  }
  return { width, height, data: out };
}
