// A phone kills its browser at any moment: Chromium's processes are killed outright 20, 45 and 75 s
// into play (tapping five times a second, a minister level bought 3 s before), and the page opened
// again in the same profile must have lost at most 1.5 s of play each time.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";
import { serve, chromiumPath, started, run, get, where, writeFigures } from "./harness.mjs";

let site;
before(async () => {
  site = await serve();
});
after(() => site?.server.close());

// Chromium started by hand (not by playwright), in its own process group, so the test can kill every
// process of it at once, as a phone's system does; its profile stays on the disk for the next start.
async function startChromium(profile) {
  const child = spawn(chromiumPath(), ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--remote-debugging-port=0",
    "--user-data-dir=" + profile, "about:blank"], { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error("chromium did not start: " + text)), 20000);
    child.stderr.on("data", (d) => {
      text += d;
      const m = /DevTools listening on (ws:\S+)/.exec(text);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  const page = await browser.contexts()[0].newPage();
  await page.setViewportSize({ width: 844, height: 390 });
  return { child, browser, page };
}

function kill(chrome) {
  if (chrome.child.exitCode !== null || chrome.child.signalCode !== null) return Promise.resolve();
  const gone = new Promise((resolve) => chrome.child.once("exit", resolve));
  process.kill(-chrome.child.pid, "SIGKILL");
  return gone;
}

async function click(page, name) {
  const p = await where(page, name);
  await page.mouse.click(p.x, p.y);
}

const number = async (page, pathName) => Number(await get(page, pathName));

// A click reaches the engine at its next frame; two animation frames later every tap sent has been
// counted, so the money read is the money the game had (else a tap counted after the read shows as
// play gained, not lost).
const framesLater = (page) => page.evaluate(() => new Promise((done) =>
  requestAnimationFrame(() => requestAnimationFrame(done))));

test("a killed browser loses at most 1.5 s of play", { timeout: 300000 }, async () => {
  const profile = mkdtempSync(path.join(os.tmpdir(), "hazine-profile-"));
  const figures = [];
  let chrome;
  try {
    chrome = await startChromium(profile);
    await chrome.page.goto(site.url);
    await started(chrome.page);
    await click(chrome.page, "YeniOyun");
    await chrome.page.waitForTimeout(700);
    await run(chrome.page, 'set AnaMenu.name.text "Telefon"');
    await click(chrome.page, "Basla");
    await chrome.page.waitForTimeout(400);
    for (const seconds of [20, 45, 75]) {
      const page = chrome.page;
      const free = await where(page, "free");
      const t0 = Date.now();
      let bought = false;
      for (let i = 0; Date.now() - t0 < seconds * 1000; ++i) {
        const due = t0 + i * 200 - Date.now();
        if (due > 0) await page.waitForTimeout(due);
        if (!bought && Date.now() - t0 >= (seconds - 3) * 1000) {
          await click(page, "SeviyeButonu");
          bought = true;
          continue;
        }
        await page.mouse.click(free.x, free.y);
      }
      await framesLater(page);
      const money = await number(page, "Tap.mainMoney");
      const level = await number(page, "Tap.bakanLevel");
      const perTap = (await number(page, "Tap.addedMoney")) * (await number(page, "Tap.haliEtkisi"));
      await kill(chrome);

      chrome = await startChromium(profile);
      await chrome.page.goto(site.url);
      await started(chrome.page);
      await click(chrome.page, "DevamEt");
      await chrome.page.waitForTimeout(400);
      const kept = await number(chrome.page, "Tap.mainMoney");
      const lost = (money - kept) / perTap / 5;
      figures.push({ killedAfter: seconds, money, kept, lostSeconds: lost });
      assert.equal(await get(chrome.page, "Tap.name.text"), '"Telefon"');
      assert.equal(await number(chrome.page, "Tap.bakanLevel"), level, `${seconds} s: the level bought 3 s before stays`);
      assert.ok(lost >= 0 && lost <= 1.5, `${seconds} s: ${lost.toFixed(2)} s of play lost (${money} ₺ then, ${kept} ₺ kept)`);
    }
  } finally {
    // Also after a failed check, so no browser is left running to hold the test open.
    if (chrome) await kill(chrome);
    await writeFigures("store-kill", figures);
    rmSync(profile, { recursive: true, force: true });
  }
});
