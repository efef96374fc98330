// Writes the stations of @neaps/tide-database the harmonics file takes (station-selection.mjs)
// as JSON lines, plain data only, in the database's own units (metres, knots, degrees,
// minutes), each with its source, licence and attribution. The C++ writer turns them into the
// harmonics file; keeping Node to the build means the server never needs it.
//
// usage: node export-stations.mjs OUT.jsonl
import { allStations, stations } from "@neaps/tide-database";
import { writeFileSync, renameSync } from "node:fs";
import { selectStations } from "./station-selection.mjs";

// The datums the app offers, and the chart datums a source may put its heights on or name.
const keptDatums = ["MLLW", "MSL", "MHHW", "MHW", "MLW", "MTL", "LAT", "CD"];
const chartDatums = ["MLWS", "LLWLT", "NLLW", "TLT"];

// The database keeps 32-bit floats; seven significant digits give them back exactly.
const num = (x) => (x === null || x === undefined ? x : Number(x.toPrecision(7)));

function datumsOf(station) {
  if (station.type !== "reference") return {}; // a subordinate reads its reference's datums
  const out = {};
  for (const key of keptDatums) if (key in station.datums) out[key] = num(station.datums[key]);
  const chart = station.chart_datum;
  if (chartDatums.includes(chart) && chart in station.datums) out[chart] = num(station.datums[chart]);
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
    region: s.region ?? "",
    country: s.country ?? "",
    countryCode: s.country_code ?? "",
    sourceName: s.source.name,
    licence: s.license?.type ?? "",
    licenceUrl: s.license?.url ?? "",
    attribution: s.attribution ?? "",
    chartDatum: s.chart_datum ?? "",
    datumsSource: s.datums_source ?? "",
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
const { us, abroad, leftOut } = selectStations(allStations, stations);
const lines = [...us, ...abroad].map((s) => JSON.stringify(plain(s)));
writeFileSync(out + ".part", lines.join("\n") + "\n");
renameSync(out + ".part", out);
console.log(`export-stations: ${us.length} US stations, ${abroad.length} abroad`);
for (const [reason, count] of [...leftOut].sort())
  console.log(`export-stations: ${count} accepted stations abroad left out: ${reason}`);
