/*
 * Reads a whole file into memory, or only checks it, within a size limit. Both entry points open
 * the file and run the same check on the descriptor; reading then fills a buffer of the size found
 * there. Each failure becomes a DataFileError, and the descriptor is closed on every way out.
 */
#include "files/DataFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlune::tide {

namespace {

[[noreturn]] void fail(const std::string &what, const std::string &path, const std::string &why)
{
    throw DataFileError(what + " " + path + ": " + why);
}

/** The size of the open file, once it is known to be a regular one within the limit. */
std::uintmax_t checkedSize(int fd, const std::string &path, const std::string &what,
                           std::uintmax_t maxBytes)
{
    struct stat st
    {
    };
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path is replaced meanwhile.
    if (fstat(fd, &st) != 0)
        fail(what, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        fail(what, path, "not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        fail(what, path,
             "larger than " + std::to_string(maxBytes >> 20) + " MiB, more than any such file");
    return static_cast<std::uintmax_t>(st.st_size);
}

/** Opens for reading; O_NONBLOCK so that a named pipe cannot hold the open itself. */
int openForReading(const std::string &path, const std::string &what)
{
    // For the regular files accepted later, O_NONBLOCK changes nothing; a pipe opens at once and
    // is then refused by checkedSize().
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(what, path, std::strerror(errno));
    return fd;
}

} // namespace

std::string readDataFile(const std::string &path, const std::string &what, std::uintmax_t maxBytes,
                         std::chrono::seconds maxTime)
{
    const int fd = openForReading(path, what);
    std::string bytes;
    try {
        // The size is fixed here: bytes appended to the file later are not read, so the limit
        // holds even for a growing file.
        bytes.resize(static_cast<std::size_t>(checkedSize(fd, path, what, maxBytes)));
        const auto deadline = std::chrono::steady_clock::now() + maxTime;
        std::size_t got = 0;
        while (got < bytes.size()) {
            if (std::chrono::steady_clock::now() > deadline)
                fail(what, path, "reading it takes too long");
            const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
            // A signal interrupted the read before any byte came: try again, passing the deadline
            // check once more.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(what, path, std::strerror(errno));
            // End of file before the buffer is full; without this the loop would spin until the
            // deadline.
            if (n == 0)
                fail(what, path, "it shrank while it was read");
            got += static_cast<std::size_t>(n);
        }
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return bytes;
}

void checkDataFile(const std::string &path, const std::string &what, std::uintmax_t maxBytes)
{
    const int fd = openForReading(path, what);
    try {
        checkedSize(fd, path, what, maxBytes);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
}

} // namespace marlune::tide
