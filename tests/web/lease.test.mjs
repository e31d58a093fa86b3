// One tab writes the save on a plain-HTTP address too, where the browser has no Web Locks (and no
// service worker): a host name mapped to 127.0.0.1 is not a secure context as loopback itself is, so
// the page falls back to its own lease (a heartbeat in localStorage and a BroadcastChannel).
import { test } from "node:test";
import assert from "node:assert/strict";
import { phone, open, run, get, touch, newGame, servedInBrowser, site, browser } from "./harness.mjs";

servedInBrowser(["--host-resolver-rules=MAP hazine.test 127.0.0.1"]);
const plainUrl = () => site.url.replace("127.0.0.1", "hazine.test");

const saved = async (page, key) => (await page.evaluate(() => hazineStore.snapshot())).save[key] ?? null;
const notice = (page) => page.evaluate(() => window.hazine.notice());
// What a flush lands within its second may take longer on a busy machine: wait for it, up to a limit.
async function savedSoon(page, key, want) {
  let got = await saved(page, key);
  for (const end = Date.now() + 10000; got !== want && Date.now() < end; got = await saved(page, key))
    await page.waitForTimeout(100);
  return got;
}
async function noticeSoon(page, pattern) {
  await page.waitForFunction((p) => new RegExp(p).test(window.hazine.notice()), pattern.source, { timeout: 10000 });
  return notice(page);
}

test("on plain HTTP a second tab only reads, the first spends and saves, and the next tab writes once it is gone", async () => {
  const context = await phone(browser);
  const first = await open(context, plainUrl());
  assert.deepEqual(await first.evaluate(() => [isSecureContext, !!navigator.locks, hazineClaim.way]), [false, false, "lease"]);
  await newGame(first, "Birinci", 300);
  await run(first, "set Tap.mainMoney 5000", "call ShopManager.LevelUp", "call ShopManager.LevelUp");
  const spent = await get(first, "Tap.mainMoney");
  assert.equal(await savedSoon(first, "bakanLevel", "f:3"), "f:3");

  const second = await open(context, plainUrl());
  assert.match(await notice(second), /başka bir sekmede/);
  await touch(second, "DevamEt");
  await second.waitForTimeout(300);
  assert.equal(await get(second, "Tap.bakanLevel"), "3", "the second tab reads the save");
  for (let i = 0; i < 4; ++i) await touch(second, "free");
  await second.waitForTimeout(1500);
  await second.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
  assert.equal(await saved(second, "para"), `f:${spent}`, "the second tab's taps did not undo the spend");
  assert.equal(await saved(second, "bakanLevel"), "f:3");

  await first.bringToFront();
  await touch(first, "free");
  assert.equal(await savedSoon(first, "para", `f:${Number(spent) + 3}`), `f:${Number(spent) + 3}`,
    "the first tab goes on saving");
  await second.close();
  await first.close();

  // The holder gone (its heartbeat removed as it closed), the next tab writes at once.
  const next = await open(context, plainUrl());
  assert.equal(await notice(next), "");
  await touch(next, "DevamEt");
  await next.waitForTimeout(300);
  await touch(next, "free");
  assert.equal(await savedSoon(next, "para", `f:${Number(spent) + 6}`), `f:${Number(spent) + 6}`);
  assert.deepEqual(next.errors, []);
  await context.close();
});

test("a tab whose heartbeat stopped (a browser killed) is taken over; a frozen holder that wakes stops writing", async () => {
  const context = await phone(browser);
  const page = await open(context, plainUrl());
  await newGame(page, "Uyuyan", 300);
  await touch(page, "free");
  assert.equal(await savedSoon(page, "para", "f:1"), "f:1");
  // Another tab that found this one's heartbeat stale (this tab frozen) and took the lease.
  await page.evaluate(() => localStorage.setItem("hazine-lease", JSON.stringify({ owner: "another-tab", at: Date.now() })));
  assert.match(await noticeSoon(page, /başka bir sekmede/), /başka bir sekmede/);
  for (let i = 0; i < 3; ++i) await touch(page, "free");
  await page.waitForTimeout(1500);
  assert.equal(await saved(page, "para"), "f:1", "the woken tab wrote nothing");
  await page.close();

  // A stale heartbeat of a tab that is gone does not keep the next tab from writing.
  const next = await context.newPage();
  await next.goto(plainUrl());
  await next.evaluate(() => localStorage.setItem("hazine-lease", JSON.stringify({ owner: "gone", at: Date.now() - 10000 })));
  await next.reload();
  await next.waitForFunction(() => window.hazine && window.hazine.firstFrameAt() > 0);
  assert.equal(await notice(next), "");
  assert.equal(await next.evaluate(() => hazineClaim.holding), true);
  await context.close();
});
