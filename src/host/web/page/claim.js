// Only one tab of the game writes the save. Where the browser has Web Locks (a secure address), the
// first tab holds a lock for as long as it is open. Elsewhere (a phone on http://<address>:8000) a
// lease of the page's own does it: the holder renews a heartbeat in localStorage every second and
// answers on a BroadcastChannel; a tab that finds a live heartbeat or an answer, or cannot tell, only
// reads. A holder that finds its lease taken (it was frozen in the background while another tab
// started) stops writing at once.
"use strict";

const hazineClaim = (() => {
  const NAME = "hazine-save";
  const LEASE = "hazine-lease";
  const RENEW_MS = 1000;
  // A heartbeat older than this is a tab that is gone (or frozen, which the answer on the channel tells).
  const STALE_MS = 3500;
  const ASK_MS = 400;

  const claim = {
    owner: Math.random().toString(36).slice(2) + Date.now().toString(36),
    way: navigator.locks ? "lock" : "lease",
    holding: false,
    onLost: () => {},
  };
  let channel = null, timer = 0;

  function readLease() {
    const text = localStorage.getItem(LEASE);
    if (!text) return null;
    try {
      const lease = JSON.parse(text);
      return lease && typeof lease.owner === "string" && typeof lease.at === "number" ? lease : null;
    } catch (e) {
      return null;
    }
  }
  const writeLease = () => localStorage.setItem(LEASE, JSON.stringify({ owner: claim.owner, at: Date.now() }));

  function lost() {
    if (!claim.holding) return;
    claim.holding = false;
    clearInterval(timer);
    console.log("hazine: another tab took the save; this tab no longer writes");
    claim.onLost();
  }

  function renew() {
    try {
      const lease = readLease();
      if (lease && lease.owner !== claim.owner) return lost();
      writeLease();
    } catch (e) {
      lost(); // the heartbeat cannot be kept: better no writer than two
    }
  }

  function release() {
    if (!claim.holding) return;
    try {
      const lease = readLease();
      if (lease && lease.owner === claim.owner) localStorage.removeItem(LEASE);
    } catch (e) {}
  }

  async function takeLease() {
    try {
      const now = Date.now();
      const lease = readLease();
      if (lease && lease.owner !== claim.owner && now - lease.at < STALE_MS) return false;
      let answered = false;
      if (window.BroadcastChannel) {
        channel = new BroadcastChannel(NAME);
        channel.onmessage = (e) => {
          const m = e.data || {};
          if (m.type === "ask" && claim.holding) channel.postMessage({ type: "held", to: m.from });
          if (m.type === "held" && m.to === claim.owner) answered = true;
        };
        channel.postMessage({ type: "ask", from: claim.owner });
      }
      writeLease();
      await new Promise((resolve) => setTimeout(resolve, ASK_MS));
      const after = readLease();
      if (answered || !after || after.owner !== claim.owner) return false;
      claim.holding = true;
      timer = setInterval(renew, RENEW_MS);
      window.addEventListener("pagehide", release);
      // Back from the browser's page cache: the lease may have gone to another tab meanwhile.
      window.addEventListener("pageshow", (e) => { if (e.persisted) renew(); });
      return true;
    } catch (e) {
      console.log("hazine: the save cannot be claimed (" + e + "); this tab only reads");
      return false;
    }
  }

  function takeLock() {
    return new Promise((resolve) => {
      navigator.locks.request(NAME, { ifAvailable: true }, (lock) => {
        claim.holding = lock !== null;
        resolve(claim.holding);
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(true));
    });
  }

  // Resolves to true when this tab may write the save.
  claim.take = () => (claim.way === "lock" ? takeLock() : takeLease());
  return claim;
})();
