#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace marlune::tide {

/** A data file the server cannot load: missing, unreadable, damaged or absurd. The message
 *  names the file (and the line, where there is one). */
class DataFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * The whole of the regular file `path`, read within bounds: no more than `maxBytes`, and no
 * longer than `maxTime`, so that a device, a pipe or a file on a stalled disk can neither
 * fill memory nor hold the start for ever. Throws DataFileError naming the file as
 * "<what> <path>: why".
 */
[[nodiscard]] std::string readDataFile(const std::string &path, const std::string &what,
                                       std::uintmax_t maxBytes,
                                       std::chrono::seconds maxTime = std::chrono::seconds(30));

/** Checks that `path` is a regular file of at most `maxBytes`; throws as readDataFile. */
void checkDataFile(const std::string &path, const std::string &what, std::uintmax_t maxBytes);

} // namespace marlune::tide
