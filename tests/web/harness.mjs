// What the browser tests share: the served page, Debian's chromium driven by playwright-core as a phone
// (844 x 390 CSS pixels, device pixel ratio 2, touch), screenshots checked for not being blank, and the
// game read through its own script language (window.hazine.run).
import { chromium } from "playwright-core";
import { createServer } from "node:http";
import { readFile, mkdir, writeFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import path from "node:path";
import assert from "node:assert/strict";
import zlib from "node:zlib";

export const SITE = path.resolve(process.env.HAZINE_SITE || new URL("../../build/web/site", import.meta.url).pathname);
export const SHOTS = path.resolve(process.env.HAZINE_SHOTS || new URL("../../build/web/screenshots", import.meta.url).pathname);

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".svg": "image/svg+xml", ".ttf": "font/ttf", ".txt": "text/plain; charset=utf-8",
  ".webmanifest": "application/manifest+json" };

// A small static server on loopback, with gzip as a web server would send it.
export async function serve(site = SITE) {
  const server = createServer(async (req, res) => {
    let file = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (file.endsWith("/")) file += "index.html";
    const full = path.join(site, path.normalize(file));
    if (!full.startsWith(site) || !existsSync(full)) {
      res.writeHead(404);
      res.end();
      return;
    }
    let body = await readFile(full);
    const headers = { "Content-Type": TYPES[path.extname(full)] || "application/octet-stream", "Cache-Control": "no-cache" };
    if ((req.headers["accept-encoding"] || "").includes("gzip")) {
      body = zlib.gzipSync(body, { level: 9 });
      headers["Content-Encoding"] = "gzip";
    }
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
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

export async function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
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
  page.on("console", (m) => { if (process.env.HAZINE_CONSOLE) console.log("page:", m.text()); });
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
    const c = document.getElementById("game");
    const probe = document.createElement("canvas");
    probe.width = 64;
    probe.height = 32;
    const g = probe.getContext("2d");
    g.drawImage(c, 0, 0, 64, 32);
    const d = g.getImageData(0, 0, 64, 32).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4));
    return seen.size;
  });
  assert.ok(colours >= 12, `${name}: the picture has only ${colours} colours (blank?)`);
  return file;
}

export async function writeFigures(name, figures) {
  await mkdir(SHOTS, { recursive: true });
  await writeFile(path.join(SHOTS, name + ".json"), JSON.stringify(figures, null, 2) + "\n");
}
