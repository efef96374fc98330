#pragma once

#include "harmonics/Harmonics.h"

#include <optional>
#include <string>
#include <string_view>

namespace marlune::tide {

/** The datums a height may be asked on; a station's heights are on its own (Station::datum). */
inline constexpr std::string_view knownDatums[] = {"MLLW", "MSL", "MHHW", "MHW", "MLW", "MTL"};

/** "Mean Sea Level" for "MSL", "Chart Datum" for "CD"; the name itself when it has no other. */
[[nodiscard]] std::string_view datumFullName(std::string_view datum);

/**
 * The short name of a datum written in full, "CD" for "Chart Datum"; NOAA's "Approximate Level
 * of Mean Lower Low Water" is MLLW. The name itself when it has no short one.
 */
[[nodiscard]] std::string_view datumShortName(std::string_view fullName);

/**
 * The datum a tide station's heights are on, in full: its own, or for a subordinate without
 * one its reference's; Mean Lower Low Water where the file names none. Empty for a current.
 */
[[nodiscard]] std::string_view ownDatum(const Harmonics &h, const Station &s);

/**
 * Reads a datums file: UTF-8 lines `NAME<TAB>DATUM<TAB>VALUE`, VALUE the datum's height above
 * the datum the station's heights are on, in its unit; '#' lines and blank lines ignored.
 * Stations the harmonics lack and datums outside `knownDatums` are skipped; a line that does
 * not read, or whose value is not a finite height within reason, throws DataFileError
 * (files/DataFile.h) naming the file and line, as does a file that is not a regular one of
 * sensible size. Returns how many levels were taken.
 */
int loadDatums(const std::string &path, Harmonics &h);

/**
 * The height of `datum` (a short name) above the datum the station's heights are on, if the
 * station has it: its own datum itself, the levels loaded from the datums file, and otherwise
 * MSL from the harmonic mean level of a reference station whose heights are on MLLW.
 */
[[nodiscard]] std::optional<double> datumLevel(const Harmonics &h, const Station &s,
                                               std::string_view datum);

} // namespace marlune::tide
