// The server configuration docs/serving.md gives, served for real: its nginx block, taken from the
// document as it stands (only the port, the certificate and the site's folder put in), runs Debian's
// nginx with the brotli module on loopback. It must send the prebuilt copies with the right types, the
// cache lifetimes and the Content-Security-Policy scripts/web_server.py sends, over HTTP/2, and the
// page must start, play and keep its offline copy through it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import https from "node:https";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { serve, launch, phone, open, newGame, touch, get, SITE, controlledByServiceWorker } from "./harness.mjs";

const root = new URL("../..", import.meta.url).pathname;
const BROTLI_MODULE = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so";
let dir, nginx, port, reference, browser;

// The document's nginx block, with this machine's port, certificate and site put in where the
// document names its own; a document that no longer names them fails here, not in silence.
function documentedServer(certDir) {
  const text = readFileSync(path.join(root, "docs/serving.md"), "utf8");
  const block = /```nginx\n([\s\S]*?)```/.exec(text);
  assert.ok(block, "docs/serving.md has an nginx block");
  let conf = block[1];
  for (const [from, to] of [[/listen 443 ssl http2;/, `listen 127.0.0.1:${port} ssl http2;`],
    [/ssl_certificate\s+\S+;/, `ssl_certificate ${certDir}/cert.pem;`],
    [/ssl_certificate_key\s+\S+;/, `ssl_certificate_key ${certDir}/key.pem;`],
    [/root\s+\S+;/, `root ${SITE};`]]) {
    assert.match(conf, from, `the block names ${from.source}`);
    conf = conf.replace(from, to);
  }
  return conf;
}

const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, "127.0.0.1", () => {
    const p = s.address().port;
    s.close(() => resolve(p));
  });
});

async function answers(url) {
  for (let i = 0; i < 100; ++i) {
    try {
      await rawGet(url);
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  throw new Error("nginx did not answer at " + url);
}

// A request as a browser sends it, the body left as it came.
const rawGet = (url, headers = {}) => new Promise((resolve, reject) => {
  const client = url.startsWith("https:") ? https : http;
  client.get(url, { headers, rejectUnauthorized: false }, (res) => {
    let length = 0;
    res.on("data", (d) => { length += d.length; });
    res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, length }));
  }).on("error", reject);
});

const url = (file = "") => `https://127.0.0.1:${port}/${file}`;

before(async () => {
  assert.ok(statSync("/usr/sbin/nginx", { throwIfNoEntry: false }), "nginx is installed (Debian's nginx)");
  assert.ok(statSync(BROTLI_MODULE, { throwIfNoEntry: false }), "nginx's brotli module is installed (libnginx-mod-http-brotli-static)");
  dir = mkdtempSync(path.join(os.tmpdir(), "hazine-nginx-"));
  execFileSync("bash", [path.join(root, "scripts/web_cert.sh"), dir], { stdio: "ignore" });
  port = await freePort();
  mkdirSync(path.join(dir, "logs"));
  // As root nginx would hand its workers to "nobody", who may not read the build folder.
  writeFileSync(path.join(dir, "nginx.conf"), `load_module ${BROTLI_MODULE};
${process.getuid?.() === 0 ? "user root;" : ""}
worker_processes 1;
error_log ${dir}/logs/error.log;
pid ${dir}/nginx.pid;
events {}
http {
  access_log off;
  client_body_temp_path ${dir}/body;
  proxy_temp_path ${dir}/proxy;
  fastcgi_temp_path ${dir}/fastcgi;
  uwsgi_temp_path ${dir}/uwsgi;
  scgi_temp_path ${dir}/scgi;
${documentedServer(dir)}
}
`);
  nginx = spawn("/usr/sbin/nginx", ["-p", dir, "-c", path.join(dir, "nginx.conf"), "-g", "daemon off;"], { stdio: ["ignore", "ignore", "pipe"] });
  let said = "";
  nginx.stderr.on("data", (d) => { said += d; });
  nginx.once("exit", (code) => { if (code) console.log(`nginx ended with status ${code}: ${said}`); });
  await answers(url());
  reference = await serve();
  const spki = execFileSync("bash", ["-c",
    `openssl x509 -in '${dir}/cert.pem' -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64`],
  { encoding: "utf8" }).trim();
  browser = await launch([`--ignore-certificate-errors-spki-list=${spki}`]);
});
after(async () => {
  await browser?.close();
  reference?.server.close();
  if (nginx && nginx.exitCode === null) {
    const gone = new Promise((resolve) => nginx.once("exit", resolve));
    nginx.kill("SIGTERM");
    await gone;
  }
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test("the documented nginx sends the built copies with their types, lifetimes and the page's policy", async () => {
  const wasm = readdirSync(SITE).find((n) => /^hazine-web\.[0-9a-f]{16}\.wasm$/.test(n));
  for (const [accepted, encoding, suffix] of [["gzip, deflate, br", "br", ".br"], ["gzip", "gzip", ".gz"], ["identity", undefined, ""]]) {
    const r = await rawGet(url(wasm), { "Accept-Encoding": accepted });
    assert.equal(r.status, 200);
    assert.equal(r.headers["content-type"], "application/wasm");
    assert.equal(r.headers["content-encoding"], encoding, accepted);
    assert.equal(r.length, statSync(path.join(SITE, wasm + suffix)).size, `${accepted}: the ${suffix || "plain"} copy was sent`);
    assert.equal(r.headers["cache-control"], "public, max-age=31536000, immutable");
    assert.equal(r.headers["x-content-type-options"], "nosniff");
  }
  const page = await rawGet(url(), { "Accept-Encoding": "br" });
  const referencePage = await rawGet(reference.url, { "Accept-Encoding": "br" });
  assert.equal(page.headers["content-encoding"], "br");
  assert.match(page.headers["content-type"], /^text\/html; charset=utf-8$/);
  assert.equal(page.headers["cache-control"], "no-cache");
  assert.equal(page.headers["content-security-policy"], referencePage.headers["content-security-policy"],
    "the same policy as scripts/web_server.py");
  assert.equal(page.headers["x-content-type-options"], "nosniff");
  const again = await rawGet(url(), { "Accept-Encoding": "br", "If-None-Match": page.headers.etag });
  assert.equal(again.status, 304, "an unchanged page is revalidated, not sent again");
  for (const [file, type] of [["manifest.webmanifest", "application/manifest+json"], ["sw.js", "text/javascript; charset=utf-8"],
    ["icon-192.png", "image/png"], ["version.txt", "text/plain; charset=utf-8"]]) {
    const r = await rawGet(url(file));
    assert.equal(r.status, 200, file);
    assert.equal(r.headers["content-type"], type, file);
    assert.equal(r.headers["cache-control"], "no-cache", `${file} keeps its name, so it is revalidated`);
  }
  assert.equal((await rawGet(url("no-such-file.js"))).status, 404);
});

test("through the documented nginx the page comes over HTTP/2, plays under its policy and keeps its offline copy", async () => {
  const context = await phone(browser);
  const page = await open(context, url());
  assert.equal(await page.evaluate(() => performance.getEntriesByType("navigation")[0].nextHopProtocol), "h2");
  await newGame(page, "Nginx", 400);
  for (let i = 0; i < 3; ++i) await touch(page, "free");
  assert.equal(await get(page, "Tap.mainMoney"), "3");
  await controlledByServiceWorker(page);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.hazine && window.hazine.firstFrameAt() > 0, null, { timeout: 30000 });
  // open() counts every Content-Security-Policy refusal among the page's errors.
  assert.deepEqual(page.errors, []);
  await context.close();
});
