// Lighthouse (mobile, its own simulated slow phone and link) against the page as scripts/web.sh serves
// it (scripts/web_server.py: the compressed copies, the cache lifetimes, the Content-Security-Policy),
// on loopback, with the pinned Lighthouse of this folder (npm ci here first). Each run prints its
// scores as "NAME = VALUE UNIT (target ...)" lines for bench/run.sh, then every audit that did not pass
// (below 0.9, as Lighthouse's own report counts them) and those that passed with less than full marks.
// usage: node bench/web/lighthouse.mjs [--runs N] [--keep DIR]
import { existsSync, mkdtempSync, mkdirSync, copyFileSync, readFileSync, rmSync } from "node:fs";
import { execFile } from "node:child_process";
import { fileURLToPath } from "node:url";
import os from "node:os";
import path from "node:path";
import { serve, chromiumPath } from "../../tests/web/harness.mjs";

const CLI = fileURLToPath(new URL("./node_modules/lighthouse/cli/index.js", import.meta.url));
const TARGETS = { performance: ">= 90", accessibility: ">= 95", "best-practices": ">= 100" };

// The flags the browser tests start Chromium with; as root Chromium runs only without its sandbox.
const chromeFlags = () => ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])];

function runCli(url, reportFile) {
  return new Promise((resolve, reject) => {
    execFile(process.execPath, [CLI, url, "--quiet", "--form-factor=mobile", "--output=json", `--output-path=${reportFile}`,
      `--chrome-flags=${chromeFlags().join(" ")}`], { env: { ...process.env, CHROME_PATH: chromiumPath() }, timeout: 240000 },
    (error, stdout, stderr) => (error ? reject(new Error(`lighthouse: ${error.message}\n${stderr}`)) : resolve()));
  });
}

// The audits of a category that failed (those of no weight too: Lighthouse lists them as failed all
// the same) and those of some weight that lost a little of it, worst first.
function shortOf(report, category) {
  return category.auditRefs.map((ref) => ({ ...report.audits[ref.id], weight: ref.weight }))
    .filter((a) => a.score !== null && (a.score < 0.9 || (a.weight > 0 && a.score < 1))).sort((a, b) => a.score - b.score);
}

export function printReport(report) {
  for (const [id, category] of Object.entries(report.categories)) {
    const score = Math.round(category.score * 100);
    const target = TARGETS[id] ? `target ${TARGETS[id]} points` : "anchor";
    console.log(`web lighthouse ${id} = ${score} points (${target}; Lighthouse ${report.lighthouseVersion})`);
    for (const a of shortOf(report, category)) {
      const verdict = a.score < 0.9 ? "failed" : "passed, not full marks";
      const value = [a.displayValue, a.weight > 0 ? "" : "no weight in the score"].filter(Boolean).join("; ");
      console.log(`  ${verdict}: ${a.id} ${a.score.toFixed(2)}${value ? ` (${value})` : ""}: ${a.title}`);
    }
  }
  const metrics = ["first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "cumulative-layout-shift",
    "speed-index", "interactive"].map((id) => report.audits[id]).filter((a) => a && a.displayValue);
  console.log(`  (${metrics.map((a) => `${a.id} ${a.displayValue}`).join(", ")})`);
}

// `runs` Lighthouse runs against one server; each report is kept in `keep` when given.
export async function lighthouse({ runs = 1, keep = "" } = {}) {
  if (!existsSync(CLI)) {
    console.log("(no Lighthouse figures: run npm ci in bench/web)");
    return [];
  }
  const site = await serve();
  const dir = mkdtempSync(path.join(os.tmpdir(), "hazine-lighthouse-"));
  const reports = [];
  try {
    for (let i = 1; i <= runs; ++i) {
      const file = path.join(dir, `report-${i}.json`);
      await runCli(site.url, file);
      const report = JSON.parse(readFileSync(file, "utf8"));
      if (report.runtimeError) throw new Error(`lighthouse run ${i}: ${report.runtimeError.code} ${report.runtimeError.message}`);
      console.log(`(Lighthouse run ${i} of ${runs} against ${site.url})`);
      printReport(report);
      if (keep) {
        mkdirSync(keep, { recursive: true });
        copyFileSync(file, path.join(keep, `lighthouse-${i}.json`));
      }
      reports.push(report);
    }
  } finally {
    site.server.close();
    rmSync(dir, { recursive: true, force: true });
  }
  return reports;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const arg = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
  };
  await lighthouse({ runs: Number(arg("--runs", "1")), keep: arg("--keep", "") });
}
