#pragma once

#include "harmonics/Harmonics.h"

#include <optional>
#include <string>
#include <string_view>

namespace marlune::tide {

/** The datums a height may be given on; heights in the harmonics are on MLLW. */
inline constexpr std::string_view knownDatums[] = {"MLLW", "MSL", "MHHW", "MHW", "MLW", "MTL"};

/** "Mean Sea Level" for "MSL"; the name itself when it is not one of `knownDatums`. */
[[nodiscard]] std::string_view datumFullName(std::string_view datum);

/**
 * Reads a datums file: UTF-8 lines `NAME<TAB>DATUM<TAB>VALUE`, VALUE the datum's height above
 * MLLW in the station's unit, '#' lines and blank lines ignored. Stations the harmonics lack and
 * datums outside `knownDatums` are skipped; a line that does not read, or whose value is not
 * a finite height within reason, throws DataFileError (files/DataFile.h) naming the file and
 * line, as does a file that is not a regular one of sensible size. Returns how many levels
 * were taken.
 */
int loadDatums(const std::string &path, Harmonics &h);

/**
 * The height of `datum` above MLLW at a station, if the station has it: MLLW itself, the
 * levels loaded from the datums file, and otherwise MSL from the harmonic mean level of a
 * reference station whose heights are on MLLW.
 */
[[nodiscard]] std::optional<double> datumAboveMllw(const Station &s, std::string_view datum);

/** Whether the station's own heights are above MLLW (the file writes the datum out in full). */
[[nodiscard]] bool onMllw(const Station &s);

} // namespace marlune::tide
