// The peer's side of the map's snapshot: the water level at one instant at every NOAA
// reference station of @neaps/tide-database (the constants our harmonics file is built from),
// with @neaps/tide-predictor. Prints the time per snapshot beside the station count.
//   node peer-snapshot.mjs [ISO-INSTANT] [ROUNDS]
import { allStations } from "@neaps/tide-database";
import { createTidePredictor } from "@neaps/tide-predictor";

const at = new Date(process.argv[2] || "2026-12-23T20:00:00Z");
const rounds = Number(process.argv[3] || 20);
const regions = new Set(["US", "PR", "VI", "GU", "MP", "AS", "UM", "MH", "FM", "PW"]);
const references = allStations.filter(s => s.id.startsWith("noaa/") && regions.has(s.country_code) &&
                                            s.type === "reference" && s.harmonic_constituents?.length);

function snapshot() {
  // As a caller would: a predictor per station, then its level at the instant.
  let sum = 0;
  for (const s of references)
    sum += createTidePredictor(s.harmonic_constituents).getWaterLevelAtTime({ time: at }).level;
  return sum;
}

snapshot(); // warm-up
const ms = [];
for (let i = 0; i < rounds; ++i) {
  const t0 = process.hrtime.bigint();
  snapshot();
  ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
}
ms.sort((a, b) => a - b);
console.log(`neaps snapshot at ${at.toISOString()}: ${references.length} reference stations, ` +
            `median ${ms[Math.floor(ms.length / 2)].toFixed(2)} ms, best ${ms[0].toFixed(2)} ms`);
