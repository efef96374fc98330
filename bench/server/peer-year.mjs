// Times one year of highs and lows with @neaps/tide-predictor on constituents that our
// loader exported, and prints the events so that they can be compared with ours.
//   node peer-year.mjs CONSTITUENTS.json [--events] [--month]
// With --month it times December 2026 instead, the span of one month-long server request.
import { readFileSync } from "node:fs";
import { createTidePredictor } from "@neaps/tide-predictor";

const data = JSON.parse(readFileSync(process.argv[2], "utf8"));
const printEvents = process.argv.includes("--events");
const predictor = createTidePredictor(data.constituents, { offset: data.datum });
const month = process.argv.includes("--month");
const start = new Date(month ? "2026-12-01T08:00:00Z" : "2026-01-01T00:00:00Z");
const end = new Date(month ? "2027-01-01T08:00:00Z" : "2027-01-01T00:00:00Z");

let events = predictor.getExtremesPrediction({ start, end }); // warm-up
const runs = month ? 200 : 10;
const t0 = process.hrtime.bigint();
for (let i = 0; i < runs; ++i) events = predictor.getExtremesPrediction({ start, end });
const ms = Number(process.hrtime.bigint() - t0) / 1e6 / runs;
const span = month ? "month" : "year";
console.log(`neaps ${span} of highs and lows   ${ms.toFixed(3)} ms  (${events.length} events, ${data.station})`);
if (printEvents)
  for (const e of events)
    console.log(`${Math.round(e.time.getTime() / 1000)} ${e.high ? "H" : "L"} ${e.level.toFixed(3)}`);
