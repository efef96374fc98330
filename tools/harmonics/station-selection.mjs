// Which stations of the tide database the harmonics file takes, and why the others stay out.
// Kept apart from the export so that a test can run the rules on hand-made records.

// The United States, its territories and the freely associated states NOAA predicts for.
export const usRegions = new Set(["US", "PR", "VI", "GU", "MP", "AS", "UM", "MH", "FM", "PW"]);

const hasConstants = (s) =>
  s.type === "subordinate" ? Boolean(s.offsets || s.current?.offsets) : s.harmonic_constituents.length > 0;

/**
 * The US stations are NOAA's, as before (every record, accepted or not: their names are keys
 * of the shipped catalogue). Abroad, a station must be accepted by the database's quality
 * evaluation (`accepted` lists those), carry constants and allow commercial use.
 * Returns { us, abroad, leftOut: Map(reason -> count) }.
 */
export function selectStations(all, accepted) {
  const acceptedIds = new Set(accepted.map((s) => s.id));
  const us = [];
  const abroad = [];
  const leftOut = new Map();
  const leave = (reason) => leftOut.set(reason, (leftOut.get(reason) ?? 0) + 1);
  for (const s of all) {
    if (usRegions.has(s.country_code)) {
      if (s.id.startsWith("noaa/") && hasConstants(s)) us.push(s);
      continue;
    }
    if (!acceptedIds.has(s.id)) continue; // the database itself rejects these
    if (!s.license?.commercial_use)
      leave(`licence forbids commercial use (${s.source.name}, ${s.license?.type ?? "no licence"})`);
    else if (!hasConstants(s)) leave(`no harmonic constants in this release (${s.source.name})`);
    else abroad.push(s);
  }
  return { us, abroad, leftOut };
}
