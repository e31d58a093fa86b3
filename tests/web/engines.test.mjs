// The short play-through in the other engines phones use: WebKit (WebKitGTK's MiniBrowser through
// Debian's WebKitWebDriver, in an Xvfb display this test starts) and Gecko (Debian's Firefox ESR through
// WebDriver BiDi, driven by puppeteer-core). A new game, taps on the office, a level bought, a reload
// and "Devam Et" bring the same game back; the game is read through its own script language, and a
// screenshot shows the office drawn (on the offscreen canvas where the engine has one).
// HAZINE_ENGINES=webkit or gecko runs one of them; an engine that is not installed fails.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve, decodePng } from "./harness.mjs";

const wanted = (process.env.HAZINE_ENGINES || "webkit,gecko").split(",");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const which = (name) => {
  try {
    return execFileSync("which", [name], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
};

let site;
before(async () => {
  site = await serve();
});
after(() => site?.server.close());

// How many colours (4 bits a channel) a screenshot shows, on a grid of every 8th pixel.
function colours(png) {
  const { width, height, data } = decodePng(Buffer.from(png));
  const seen = new Set();
  for (let y = 0; y < height; y += 8)
    for (let x = 0; x < width; x += 8) {
      const i = (y * width + x) * 4;
      seen.add((data[i] >> 4) << 8 | (data[i + 1] >> 4) << 4 | (data[i + 2] >> 4));
    }
  return seen.size;
}

// The play-through, against a driver of { goto, reload, evaluate(expression), click(x, y) in CSS px,
// screenshot() as PNG bytes }.
async function playThrough(driver) {
  const started = async () => {
    for (let i = 0; i < 600; ++i) {
      if (await driver.evaluate("!!(window.hazine && window.hazine.firstFrameAt() > 0)")) return;
      await sleep(100);
    }
    throw new Error("the game did not start");
  };
  const run = async (...lines) => {
    const out = await driver.evaluate(`window.hazine.run(${JSON.stringify(lines)})`);
    for (const line of out) assert.ok(!line.startsWith("error:"), `${lines.join(" / ")}: ${line}`);
    return out;
  };
  const get = async (name) => {
    const [line] = await run(`get ${name}`);
    return line.slice(line.indexOf(" = ") + 3);
  };
  const press = async (name) => {
    const [line] = await run(`point ${name}`);
    const ratio = await driver.evaluate("window.hazine.pixelRatio()");
    const [x, y] = line.slice(line.indexOf(" = ") + 3).split(" ").map((v) => Number(v) / ratio);
    await driver.click(x, y);
    await sleep(120);
  };

  await driver.goto(site.url);
  await started();
  assert.equal((await run("count YeniOyun"))[0], "count YeniOyun = 1");
  await press("YeniOyun");
  await sleep(800);
  await run('set AnaMenu.name.text "Ayşe"');
  await press("Basla");
  await sleep(500);
  assert.equal(await get("Tap.name.text"), '"Ayşe"', "the new game began from the menu's buttons");
  const offscreen = await driver.evaluate("window.hazine.offscreen()");
  const shown = colours(await driver.screenshot());
  assert.ok(shown >= 12, `the office is shown (${shown} colours, ${offscreen ? "offscreen" : "plain"} canvas)`);
  for (let i = 0; i < 12; ++i) await press("free");
  await sleep(200);
  assert.equal(await get("Tap.mainMoney"), "12", "every click on the office counted");
  await press("SeviyeButonu");
  await sleep(300);
  assert.equal(await get("Tap.bakanLevel"), "2");
  assert.equal(await get("Tap.mainMoney"), "2");
  await sleep(1500); // written behind within a second
  await driver.reload();
  await started();
  await press("DevamEt");
  await sleep(500);
  assert.equal(await get("Tap.name.text"), '"Ayşe"');
  assert.equal(await get("Tap.bakanLevel"), "2");
  assert.equal(await get("Tap.mainMoney"), "2");
  assert.deepEqual(await driver.evaluate("window.hazineErrors || []"), [], "no script errors");
}

// Reports the page's uncaught errors to the play-through (WebDriver has no event for them).
const CATCH_ERRORS = "(window.hazineErrors = window.hazineErrors || [], window.addEventListener('error', (e) => window.hazineErrors.push(String(e.message))), true)";

// Classic WebDriver over HTTP, as WebKitWebDriver speaks it.
class WebDriver {
  constructor(base) {
    this.base = base;
  }
  async call(method, route, body) {
    const res = await fetch(this.base + route, { method, headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body) });
    const json = await res.json();
    if (!res.ok) throw new Error(`${method} ${route}: ${JSON.stringify(json.value)}`);
    return json.value;
  }
  async start(capabilities) {
    const value = await this.call("POST", "/session", { capabilities: { alwaysMatch: capabilities } });
    this.session = "/session/" + value.sessionId;
  }
  stop() {
    return this.session ? this.call("DELETE", this.session).catch(() => {}) : Promise.resolve();
  }
  async goto(url) {
    await this.call("POST", this.session + "/url", { url });
    await this.evaluate(CATCH_ERRORS);
  }
  async reload() {
    await this.call("POST", this.session + "/refresh", {});
    await this.evaluate(CATCH_ERRORS);
  }
  evaluate(expression) {
    return this.call("POST", this.session + "/execute/sync", { script: `return (${expression});`, args: [] });
  }
  async screenshot() {
    return Buffer.from(await this.call("GET", this.session + "/screenshot"), "base64");
  }
  click(x, y) {
    return this.call("POST", this.session + "/actions", { actions: [{ type: "pointer", id: "finger", parameters: { pointerType: "mouse" },
      actions: [{ type: "pointerMove", origin: "viewport", x: Math.round(x), y: Math.round(y) }, { type: "pointerDown", button: 0 },
        { type: "pause", duration: 40 }, { type: "pointerUp", button: 0 }] }] });
  }
}

async function waitForPort(url) {
  for (let i = 0; i < 100; ++i) {
    try {
      await fetch(url + "/status");
      return;
    } catch {
      await sleep(100);
    }
  }
  throw new Error("the driver did not answer at " + url);
}

test("WebKit: a new game, taps, a level, a reload and Devam Et", { skip: !wanted.includes("webkit") }, async () => {
  const driverPath = which("WebKitWebDriver");
  assert.ok(driverPath, "WebKitWebDriver is installed (Debian's webkit2gtk-driver)");
  assert.ok(which("Xvfb"), "Xvfb is installed (Debian's xvfb)");
  const display = ":" + (90 + (process.pid % 500));
  const xvfb = spawn("Xvfb", [display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"], { stdio: "ignore" });
  const port = 4444 + (process.pid % 1000);
  const home = mkdtempSync(path.join(os.tmpdir(), "hazine-webkit-"));
  const env = { ...process.env, DISPLAY: display, HOME: home, XDG_CACHE_HOME: home, XDG_DATA_HOME: home,
    WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
  const server = spawn(driverPath, ["--port=" + port], { env, stdio: "ignore" });
  const driver = new WebDriver(`http://127.0.0.1:${port}`);
  try {
    await waitForPort(driver.base);
    await driver.start({ "webkitgtk:browserOptions": { binary: "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
      args: ["--automation", "--geometry=1000x560"] } });
    await driver.call("POST", driver.session + "/window/rect", { width: 1000, height: 560 }).catch(() => {});
    await playThrough(driver);
  } finally {
    await driver.stop();
    server.kill();
    xvfb.kill();
    rmSync(home, { recursive: true, force: true });
  }
});

test("Gecko: a new game, taps, a level, a reload and Devam Et", { skip: !wanted.includes("gecko") }, async () => {
  const firefox = which("firefox-esr") || which("firefox");
  assert.ok(firefox, "Firefox is installed (Debian's firefox-esr)");
  const puppeteer = (await import("puppeteer-core")).default;
  const profile = mkdtempSync(path.join(os.tmpdir(), "hazine-gecko-"));
  const browser = await puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: true,
    protocol: "webDriverBiDi", userDataDir: profile, extraPrefsFirefox: { "network.proxy.type": 0 } });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewport({ width: 844, height: 390 });
    await playThrough({
      goto: (url) => page.goto(url),
      reload: () => page.reload(),
      evaluate: (expression) => page.evaluate(expression),
      click: (x, y) => page.mouse.click(x, y, { delay: 40 }),
      screenshot: () => page.screenshot(),
    });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
