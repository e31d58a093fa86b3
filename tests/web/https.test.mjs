// scripts/web.sh --https: the certificate it makes names this machine, and a browser that has
// accepted it once (here: trusted by its key's digest, as a phone's "accept" does) gets a secure
// context at this machine's name, with the service worker, the save's Web Lock and the clipboard.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, launch, phone, open, controlledByServiceWorker } from "./harness.mjs";

const root = new URL("../..", import.meta.url).pathname;
let dir, site, browser, url;
before(async () => {
  dir = mkdtempSync(path.join(os.tmpdir(), "hazine-cert-"));
  execFileSync("bash", [path.join(root, "scripts/web_cert.sh"), dir]);
  site = await serve(undefined, { cert: path.join(dir, "cert.pem"), key: path.join(dir, "key.pem") });
  const spki = execFileSync("bash", ["-c",
    `openssl x509 -in '${dir}/cert.pem' -pubkey -noout | openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64`],
  { encoding: "utf8" }).trim();
  const name = os.hostname();
  browser = await launch([`--host-resolver-rules=MAP ${name} 127.0.0.1`, `--ignore-certificate-errors-spki-list=${spki}`]);
  url = site.url.replace("127.0.0.1", name);
});
after(async () => {
  await browser?.close();
  site?.server.close();
  rmSync(dir, { recursive: true, force: true });
});

test("the certificate names this machine and every address it has", () => {
  const text = execFileSync("openssl", ["x509", "-in", path.join(dir, "cert.pem"), "-noout", "-ext", "subjectAltName"], { encoding: "utf8" });
  assert.match(text, new RegExp(`DNS:${os.hostname()}\\b`));
  assert.match(text, /DNS:localhost/);
  assert.match(text, /IP Address:127\.0\.0\.1/);
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list) if (a.family === "IPv4" && !a.internal) assert.ok(text.includes(`IP Address:${a.address}`), `${a.address} is named`);
  // Made again only when the addresses change.
  const before = execFileSync("openssl", ["x509", "-in", path.join(dir, "cert.pem"), "-noout", "-fingerprint"], { encoding: "utf8" });
  execFileSync("bash", [path.join(root, "scripts/web_cert.sh"), dir]);
  assert.equal(execFileSync("openssl", ["x509", "-in", path.join(dir, "cert.pem"), "-noout", "-fingerprint"], { encoding: "utf8" }), before);
});

test("over HTTPS at this machine's name the page is a secure context with its offline copy and lock", async () => {
  const context = await phone(browser);
  const page = await open(context, url);
  assert.deepEqual(await page.evaluate(() => [location.protocol, isSecureContext, !!navigator.locks, hazineClaim.way,
    !!(navigator.clipboard && navigator.clipboard.writeText)]), ["https:", true, true, "lock", true]);
  await controlledByServiceWorker(page);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.hazine && window.hazine.firstFrameAt() > 0, null, { timeout: 30000 });
  assert.deepEqual(page.errors, []);
  await context.close();
});
