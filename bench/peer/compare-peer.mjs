// Compares our high and low times with the peer predictor's (@neaps/tide-predictor, pinned) on
// the same constants, for the stations abroad of each source, and prints the distribution of
// the differences per source. With --write it also writes the table the harmonics tool reads:
// a source, or a single station, off by more than ten minutes is flagged in the facts.
//
// usage: node bench/peer/compare-peer.mjs BUILD_DIR [--write tools/harmonics/peer-differences.tsv]
import { stations } from "@neaps/tide-database";
import { createTidePredictor } from "@neaps/tide-predictor";
import { spawn, execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { selectStations } from "../../tools/harmonics/station-selection.mjs";

const build = process.argv[2];
const writeAt = process.argv.indexOf("--write");
if (!build) {
  console.error("usage: node compare-peer.mjs BUILD_DIR [--write PEER-DIFFERENCES.tsv]");
  process.exit(2);
}
const perSource = Infinity; // every station: the whole comparison takes seconds
const start = "2026-01-01", end = "2026-01-31";

// Our names by the source's id, from the catalogue.
const rows = execFileSync("sqlite3", ["-separator", "\t", `${build}/share/marlune/tidestations.sqlite`,
  "select StationId, Description from tidestations"], { encoding: "utf8" }).trim().split("\n");
const nameOf = new Map();
for (const r of rows) {
  const [id, name] = r.split("\t");
  nameOf.set(id, nameOf.has(id) ? null : name); // an id listed twice is left out
}

const { abroad } = selectStations(stations, stations);
const bySource = new Map();
for (const s of abroad.filter((s) => s.kind === "tide" && nameOf.get(s.source.id))) {
  if (!bySource.has(s.source.name)) bySource.set(s.source.name, []);
  bySource.get(s.source.name).push(s);
}

const server = spawn(`${build}/bin/marlune-tided`, ["--listen", "127.0.0.1:0",
  "--harmonics", `${build}/share/marlune/harmonics.tcd`, "--datums", `${build}/share/marlune/datums.tsv`]);
const address = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error("server did not start")), 20000);
  server.stdout.on("data", (d) => {
    const m = /listening on (\S+)/.exec(String(d));
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  server.on("exit", () => reject(new Error("server ended")));
});

async function ours(name) {
  const url = `http://${address}/export.csv?st=${encodeURIComponent(name)}&startdate=${start}&enddate=${end}`;
  const text = await (await fetch(url, { signal: AbortSignal.timeout(30000) })).text();
  return text.split("\r\n").slice(1).map((l) => l.split(",")).filter((f) => f.length >= 3)
    .filter((f) => /^(High|Low) Tide$/.test(f[f.length - 4]))
    .map((f) => ({ time: Date.parse(f[f.length - 5]), high: f[f.length - 4].startsWith("High") }));
}

function peer(s) {
  const p = createTidePredictor(s.harmonic_constituents);
  const o = s.offsets;
  return p.getExtremesPrediction({ start: new Date(`${start}T00:00:00Z`), end: new Date(`${end}T23:59:59Z`),
    ...(s.type === "subordinate" && o ? { offsets: o } : {}) })
    .map((e) => ({ time: e.time.getTime(), high: e.high }));
}

const quantile = (xs, q) => xs.length ? xs[Math.min(xs.length - 1, Math.floor(q * xs.length))] : NaN;
const lines = [];
const table = [];
const stationTable = [];
for (const [source, list] of [...bySource].sort()) {
  list.sort((a, b) => a.id.localeCompare(b.id));
  const step = Math.max(1, Math.floor(list.length / perSource));
  const sample = list.filter((_, i) => i % step === 0).slice(0, perSource);
  const diffs = [];
  const worst = [];
  let unmatched = 0;
  for (const s of sample) {
    const theirs = peer(s);
    const mine = [];
    for (const e of await ours(nameOf.get(s.source.id))) {
      let best = Infinity;
      for (const t of theirs) if (t.high === e.high) best = Math.min(best, Math.abs(t.time - e.time) / 60000);
      if (best > 180) unmatched++; else mine.push(best);
    }
    diffs.push(...mine);
    mine.sort((a, b) => a - b);
    worst.push([quantile(mine, 0.5), nameOf.get(s.source.id)]);
    // A station whose times are off more often than not, where the tide is too small or too
    // odd for its turning times to mean much, gets a warning of its own.
    if (quantile(mine, 0.5) > 10) stationTable.push(`station\t${nameOf.get(s.source.id)}\t${Math.ceil(quantile(mine, 0.9))}`);
  }
  diffs.sort((a, b) => a - b);
  worst.sort((a, b) => b[0] - a[0]);
  // A source is as good as its stations' times are in nine cases out of ten.
  const p90 = Math.ceil(quantile(diffs, 0.9));
  lines.push(`${source}: ${sample.length} of ${list.length} stations, ${diffs.length} events` +
    ` (${unmatched} without a peer event within 3 h); minutes: median ${quantile(diffs, 0.5).toFixed(1)},` +
    ` 90% ${quantile(diffs, 0.9).toFixed(1)}, 95% ${quantile(diffs, 0.95).toFixed(1)}, 99% ${quantile(diffs, 0.99).toFixed(1)}, max ${diffs.at(-1)?.toFixed(1)}`);
  lines.push(...worst.slice(0, 3).map(([m, n]) => `  median ${m.toFixed(1)} min at ${n}`));
  table.push(`source\t${source}\t${p90}`);
}
server.kill("SIGTERM");
console.log(lines.join("\n"));
if (writeAt > 0) {
  writeFileSync(process.argv[writeAt + 1],
    "# How far high and low times lie from the peer predictor's on the same constants, in whole\n" +
    "# minutes, written by bench/peer/compare-peer.mjs: source<TAB>SOURCE<TAB>minutes (nine events\n" +
    "# in ten of its stations), station<TAB>NAME<TAB>minutes (nine of its events in ten, for a\n" +
    "# station off by more than ten minutes on the median). Above ten minutes the facts say so.\n" +
    [...table, ...stationTable.sort()].join("\n") + "\n");
  console.log(`${stationTable.length} stations flagged on their own`);
}
