// How the page is served and kept: every file built with .br and .gz beside it and sent compressed,
// the files whose names carry their digest kept by browsers for a year, the rest revalidated, the
// page under its Content-Security-Policy, scripts/web.sh itself serving so (and over HTTPS with the
// certificate it makes), and a first visit that downloads each file once (the service worker keeps
// what the page already fetched).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readdirSync, statSync, existsSync, readFileSync } from "node:fs";
import path from "node:path";
import http from "node:http";
import https from "node:https";
import { spawn } from "node:child_process";
import { X509Certificate } from "node:crypto";
import { phone, open, SITE, writeFigures, servedInBrowser, site, browser, controlledByServiceWorker } from "./harness.mjs";

servedInBrowser();
const ROOT = new URL("../..", import.meta.url).pathname;

function siteFiles(dir = SITE, out = []) {
  for (const name of readdirSync(dir)) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) siteFiles(full, out);
    else if (!/\.(br|gz)$/.test(name)) out.push(full);
  }
  return out;
}
// A request as a browser sends it, the body left as it came (fetch would undo the encoding).
const rawGet = (url, headers = {}) => new Promise((resolve, reject) => {
  http.get(url, { headers }, (res) => {
    let length = 0;
    res.on("data", (d) => { length += d.length; });
    res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, length }));
  }).on("error", reject);
});
const sizeOf = (file) => (existsSync(file) ? statSync(file).size : Infinity);

test("every file is built compressed beside itself, and the server sends the copy the browser takes", async () => {
  const files = siteFiles();
  for (const f of files) {
    if (!/\.(html|js|wasm|data|svg|ttf|txt|webmanifest|json)$/.test(f)) continue;
    const plain = statSync(f).size;
    // A copy that would be no smaller is left out; a file of any size has at least one.
    assert.ok(sizeOf(f + ".br") < plain || sizeOf(f + ".gz") < plain || plain < 64, `${path.relative(SITE, f)} has no compressed copy`);
  }
  const index = readFileSync(path.join(SITE, "index.html"), "utf8");
  const wasm = readdirSync(SITE).find((n) => /^hazine-web\.[0-9a-f]{16}\.wasm$/.test(n));
  assert.ok(wasm, "the wasm carries its digest");
  for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"], ["identity", ""]]) {
    const response = await rawGet(site.url + wasm, { "Accept-Encoding": encoding === "br" ? "gzip, deflate, br" : encoding });
    assert.equal(response.headers["content-type"], "application/wasm");
    assert.equal(response.headers["content-encoding"], encoding === "identity" ? undefined : encoding);
    assert.equal(response.headers["cache-control"], "public, max-age=31536000, immutable");
    assert.equal(response.headers.vary, "Accept-Encoding");
    assert.equal(response.length, statSync(path.join(SITE, wasm + suffix)).size, `${encoding}: the ${suffix || "plain"} copy was sent`);
  }
  const page = await rawGet(site.url, { "Accept-Encoding": "gzip" });
  assert.equal(page.headers["cache-control"], "no-cache");
  assert.match(page.headers["content-security-policy"], /script-src 'self' 'wasm-unsafe-eval'/);
  assert.match(page.headers["content-type"], /^text\/html/);
  const again = await rawGet(site.url, { "Accept-Encoding": "gzip", "If-None-Match": page.headers.etag });
  assert.equal(again.status, 304, "an unchanged page is revalidated, not sent again");
  for (const script of index.matchAll(/src="([^"]+)"/g))
    assert.match(script[1], /\.[0-9a-f]{16}\.js$/, `${script[1]} carries its digest`);
  assert.equal((await rawGet(site.url + "..%2f..%2f..%2fetc%2fpasswd")).status, 404);
  assert.equal((await rawGet(site.url + "no-such-file.js")).status, 404);
});

test("the page's own scripts go without their comments and indentation", () => {
  const built = readdirSync(SITE);
  for (const file of ["claim.js", "store.js", "hazine.js", "sw.js"]) {
    const name = file === "sw.js" ? file : built.find((n) => n.startsWith(file.replace(".js", ".")) && /\.[0-9a-f]{16}\.js$/.test(n));
    assert.ok(name, `${file} is built`);
    const source = readFileSync(path.join(ROOT, "src/host/web/page", file), "utf8");
    const sent = readFileSync(path.join(SITE, name), "utf8");
    // The worker's list of files is written into it at build time, so its size says little.
    if (file !== "sw.js") assert.ok(sent.length < 0.7 * source.length, `${file}: ${sent.length} of its ${source.length} characters sent`);
    assert.deepEqual(sent.split("\n").filter((line) => /^\s*\/\/|^\s{2,}\S/.test(line)), [], `${file}: no comment or indented line`);
  }
});

// scripts/web.sh as a player's machine runs it (its build is already done here), on a free port; the
// port it listens on comes back once it serves.
async function webSh(args) {
  const child = spawn("bash", [path.join(ROOT, "scripts/web.sh"), "--port", "0", ...args], { stdio: ["ignore", "pipe", "pipe"] });
  let said = "";
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("scripts/web.sh did not serve: " + said)), 120000);
    child.once("exit", (code) => reject(new Error(`scripts/web.sh ended with status ${code}: ${said}`)));
    const hear = (d) => {
      said += d;
      const m = /^listening \S+ (\d+)$/m.exec(said);
      if (m) {
        clearTimeout(timer);
        resolve(Number(m[1]));
      }
    };
    child.stdout.on("data", hear);
    child.stderr.on("data", hear);
  });
  const stop = () => new Promise((resolve) => {
    child.once("exit", resolve);
    child.kill("SIGTERM");
  });
  return { port, said, stop };
}

test("scripts/web.sh serves the compressed copies itself, and with --https its own certificate", async () => {
  const wasm = readdirSync(SITE).find((n) => /^hazine-web\.[0-9a-f]{16}\.wasm$/.test(n));
  const plain = await webSh([]);
  try {
    const r = await rawGet(`http://127.0.0.1:${plain.port}/${wasm}`, { "Accept-Encoding": "gzip, deflate, br" });
    assert.equal(r.headers["content-encoding"], "br");
    assert.equal(r.length, statSync(path.join(SITE, wasm + ".br")).size, "the built .br copy was sent");
  } finally {
    await plain.stop();
  }
  const secure = await webSh(["--https"]);
  try {
    const certificate = await new Promise((resolve, reject) => {
      https.get(`https://127.0.0.1:${secure.port}/`, { rejectUnauthorized: false }, (res) => {
        resolve(res.socket.getPeerCertificate());
        res.resume();
      }).on("error", reject);
    });
    const made = new X509Certificate(readFileSync(path.join(ROOT, "build/web/cert/cert.pem")));
    assert.equal(certificate.fingerprint256, made.fingerprint256, "the certificate scripts/web_cert.sh made for this machine");
    assert.match(secure.said, /https:\/\/localhost:/);
  } finally {
    await secure.stop();
  }
});

test("a first visit downloads each file once, compressed, and the offline copy comes from it", async () => {
  const context = await phone(browser);
  const from = site.served.length;
  const page = await open(context, site.url);
  await controlledByServiceWorker(page);
  const kept = await page.evaluate(async () => {
    const [name] = await caches.keys();
    return (await (await caches.open(name)).keys()).length;
  });
  await page.waitForTimeout(300);
  const visit = site.served.slice(from);
  const bodies = visit.filter((r) => r.status === 200);
  const served = bodies.reduce((n, r) => n + r.bytes, 0);
  const files = siteFiles();
  const compressed = files.reduce((n, f) => n + Math.min(statSync(f).size, sizeOf(f + ".br"), sizeOf(f + ".gz")), 0);
  const gzipped = files.reduce((n, f) => n + Math.min(statSync(f).size, sizeOf(f + ".gz")), 0);
  const twice = bodies.map((r) => r.path.replace(/^\/(index\.html)?$/, "/")).filter((p, i, all) => all.indexOf(p) !== i);
  await writeFigures("first-visit", { served, compressedSite: compressed, gzippedSite: gzipped, requests: visit.length,
    encodings: [...new Set(bodies.map((r) => r.encoding))], kept });
  assert.deepEqual(twice, [], "no file was sent twice");
  // Everything but the screenshots (an install's only), the worker itself and its version.
  const offline = files.filter((f) => !/^(screenshots\/|sw\.js$|version\.txt$)/.test(path.relative(SITE, f)));
  assert.equal(kept, offline.length, "the offline copy holds every file the page can use");
  assert.ok(served <= 1.1 * gzipped, `${served} bytes served, the site is ${gzipped} bytes gzipped (${compressed} at best)`);
  assert.ok(bodies.every((r) => r.encoding !== "identity" || !/\.(wasm|data|js)$/.test(r.path)), "the big files went compressed");
  assert.deepEqual(page.errors, []);
  await context.close();
});
