#pragma once
// Raw HTTP over loopback for the benchmarks: connections from a chosen loopback address with a
// chosen window, and a timed request. Every wait is bounded.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

/**
 * A connection to 127.0.0.1:`port` from 127.0.0.`from` (0: any address), with a receive
 * window of `window` bytes (0: the system's); -1 when none can be made.
 */
inline int connectLoopback(int port, int from = 0, int window = 0)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (window > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + static_cast<uint32_t>(from));
    const bool bound = from <= 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!bound || connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline bool sendAll(int fd, std::string_view data, Clock::time_point deadline)
{
    while (!data.empty() && Clock::now() < deadline) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return data.empty();
}

/** GET `target` on its own connection: milliseconds to a whole 200 answer holding `mustHave`,
 *  or -1 for anything else or nothing within `limit`. */
inline double timedGet(int port, const std::string &target, std::string_view mustHave,
                       std::chrono::seconds limit)
{
    const auto start = Clock::now();
    const auto deadline = start + limit;
    const int fd = connectLoopback(port);
    if (fd < 0)
        return -1;
    const std::string req =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    std::string got;
    bool ok = sendAll(fd, req, deadline);
    char buf[65536];
    while (ok && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    if (got.rfind("HTTP/1.1 200", 0) != 0 || got.find(mustHave) == std::string::npos)
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/** The `p` quantile (0 to 1) of `times`, which it sorts. */
inline double percentile(std::vector<double> &times, double p)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1,
                          static_cast<std::size_t>(p * static_cast<double>(times.size())))];
}

} // namespace bench
