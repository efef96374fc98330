// Writes the NOAA stations of @neaps/tide-database as JSON lines, plain data only, in the
// database's own units (metres, knots, degrees, minutes). The C++ writer turns them into the
// harmonics file; keeping Node to this one step means the server never needs it.
//
// usage: node export-stations.mjs OUT.jsonl
import { allStations } from "@neaps/tide-database";
import { writeFileSync, renameSync } from "node:fs";

// The United States, its territories and the freely associated states NOAA predicts for.
const regions = new Set(["US", "PR", "VI", "GU", "MP", "AS", "UM", "MH", "FM", "PW"]);
const keptDatums = ["MLLW", "MSL", "MHHW", "MHW", "MLW", "MTL"];

// The database keeps 32-bit floats; seven significant digits give them back exactly.
const num = (x) => (x === null || x === undefined ? x : Number(x.toPrecision(7)));

function datumsOf(station) {
  if (station.type !== "reference") return {}; // a subordinate reads its reference's datums
  const out = {};
  for (const key of keptDatums) if (key in station.datums) out[key] = num(station.datums[key]);
  return out;
}

function tideOffsets(o) {
  return {
    reference: o.reference,
    highTime: num(o.time.high),
    lowTime: num(o.time.low),
    highHeight: num(o.height.high),
    lowHeight: num(o.height.low),
    heightType: o.height.type,
  };
}

function currentOffsets(o) {
  return {
    reference: o.reference,
    floodTime: o.flood_time ?? 0,
    ebbTime: o.ebb_time ?? 0,
    floodRatio: num(o.flood_speed_ratio ?? 1),
    ebbRatio: num(o.ebb_speed_ratio ?? 1),
    slackBeforeFlood: o.slack_before_flood ?? null,
    slackBeforeEbb: o.slack_before_ebb ?? null,
  };
}

function plain(s) {
  const current = s.kind === "current" ? (s.current ?? {}) : null;
  const offsets =
    s.type !== "subordinate"
      ? null
      : current
        ? current.offsets && currentOffsets(current.offsets)
        : s.offsets && tideOffsets(s.offsets);
  return {
    id: s.id,
    sourceId: s.source.id,
    kind: s.kind,
    type: s.type,
    name: s.name,
    context: s.context ?? "",
    regionCode: s.region_code ?? "",
    countryCode: s.country_code ?? "",
    latitude: s.latitude,
    longitude: s.longitude,
    timezone: s.timezone,
    datums: datumsOf(s),
    constituents:
      s.type === "reference"
        ? s.harmonic_constituents.map((c) => [c.name, num(c.amplitude), num(c.phase)])
        : [],
    meanFlow: num(current?.mean_flow ?? 0),
    floodDirection: num(current?.flood_direction ?? null),
    ebbDirection: num(current?.ebb_direction ?? null),
    offsets,
  };
}

const out = process.argv[2];
if (!out) {
  console.error("usage: node export-stations.mjs OUT.jsonl");
  process.exit(2);
}
const lines = [];
for (const s of allStations) {
  if (!s.id.startsWith("noaa/") || !regions.has(s.country_code)) continue;
  const row = plain(s);
  if (row.type === "reference" ? row.constituents.length === 0 : !row.offsets) continue;
  lines.push(JSON.stringify(row));
}
writeFileSync(out + ".part", lines.join("\n") + "\n");
renameSync(out + ".part", out);
console.log(`export-stations: ${lines.length} NOAA stations`);
