#pragma once

#include "files/DataFile.h"
#include "harmonics/Harmonics.h"

#include <string>

namespace marlune::tide {

/** A harmonics file that is missing, unreadable or damaged; the message names the file. */
class HarmonicsFileError : public DataFileError
{
public:
    using DataFileError::DataFileError;
};

/**
 * Checks a TCD file before libtcd reads it, which trusts the file and aborts or reads out of
 * bounds on a damaged one: a regular file whose ASCII header is complete, well formed and
 * matches its checksum, whose scales are not zero, whose tables fit the sizes the header
 * gives and decode to values in their ranges (constituent speeds are astronomy: M2 is
 * 28.9841042 degrees per hour), and whose station records, walked by their own sizes, are
 * each of a known type and end exactly where the header says the file ends. Throws
 * HarmonicsFileError.
 */
void checkTcdFile(const std::string &path);

/**
 * Held while libtcd reads a file that passed checkTcdFile: its chatter on stderr is kept
 * out of the log, and should it still abort or fault on a record the checks cannot see
 * into, or end the process itself, the process ends with exit code 2 and one line naming
 * the file, as for any other damaged file. One at a time.
 */
class LibtcdGuard final
{
public:
    explicit LibtcdGuard(const std::string &path);
    ~LibtcdGuard();
    LibtcdGuard(const LibtcdGuard &) = delete;
    LibtcdGuard &operator=(const LibtcdGuard &) = delete;
};

/**
 * Checks what libtcd decoded from the records: every station on the globe, and every
 * amplitude, phase, datum and offset a finite number within reason.
 */
void checkDecodedHarmonics(const Harmonics &h, const std::string &path);

} // namespace marlune::tide
