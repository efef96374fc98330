// The selection rules of export-stations.mjs on hand-made records: a station abroad comes in
// only when the database accepts it, it carries constants and its licence allows commercial
// use; US stations are NOAA's, accepted or not.
import assert from "node:assert/strict";
import { selectStations } from "../../tools/harmonics/station-selection.mjs";

const term = [{ name: "M2", amplitude: 1, phase: 0 }];
const station = (id, country_code, licence, extra = {}) => ({
  id,
  country_code,
  type: "reference",
  kind: "tide",
  source: { name: id.split("/")[0] },
  license: licence,
  harmonic_constituents: term,
  ...extra,
});
const cc = { type: "cc-by-4.0", commercial_use: true };
const nc = { type: "cc-by-nc-4.0", commercial_use: false };

const all = [
  station("ticon/brest", "FR", cc),
  station("ticon/a121", "NL", nc),
  station("ticon/rejected", "FR", cc),
  station("kartverket/BGO", "NO", cc),
  station("chs-seymour-narrows", "CA", { type: "MIT", commercial_use: true }, { harmonic_constituents: [] }),
  station("noaa/1732417", "PF", { type: "public domain", commercial_use: true }),
  station("noaa/8418150-sub", "FR", cc, { type: "subordinate", harmonic_constituents: [], offsets: { reference: "x" } }),
  station("ticon/no-licence", "JP", undefined),
  station("noaa/9414290", "US", { type: "public domain", commercial_use: true }),
  station("noaa/9999999", "PR", { type: "public domain", commercial_use: true }),
  station("ticon/us-gauge", "US", cc),
];
const accepted = all.filter((s) => s.id !== "ticon/rejected" && s.id !== "noaa/9999999");

const { us, abroad, leftOut } = selectStations(all, accepted);
assert.deepEqual(
  abroad.map((s) => s.id),
  ["ticon/brest", "kartverket/BGO", "noaa/1732417", "noaa/8418150-sub"],
);
// US names are keys: NOAA's US stations stay whether the database accepts them or not.
assert.deepEqual(
  us.map((s) => s.id),
  ["noaa/9414290", "noaa/9999999"],
);
assert.deepEqual(Object.fromEntries(leftOut), {
  "licence forbids commercial use (ticon, cc-by-nc-4.0)": 1,
  "licence forbids commercial use (ticon, no licence)": 1,
  "no harmonic constants in this release (chs-seymour-narrows)": 1,
});
console.log("station selection: ok");
