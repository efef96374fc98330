// The time zone at each position, from the time-zone boundaries of @photostructure/tz-lookup
// (CC0, built from timezone-boundary-builder's OpenStreetMap data): reads "LAT<TAB>LON" lines
// on stdin and writes one zone name a line on stdout, "Etc/GMT+N" out at sea.
//
// usage: node zone-lookup.mjs < positions.tsv > zones.txt
import tzlookup from "@photostructure/tz-lookup";
import { readFileSync } from "node:fs";

const out = [];
for (const line of readFileSync(0, "utf8").split("\n")) {
  if (!line.trim()) continue;
  const [lat, lon] = line.split("\t").map(Number);
  let zone = "";
  try {
    zone = tzlookup(lat, lon);
  } catch (e) {
    zone = ""; // outside the ranges the lookup takes; the caller keeps the listed zone
  }
  out.push(zone);
}
process.stdout.write(out.join("\n") + (out.length ? "\n" : ""));
