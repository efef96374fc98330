// What hostile clients cost a running marlune-tided on loopback, with every loop and wait
// bounded:
//   tide_hostile_clients held PORT IDLE,SLOW   times normal requests while IDLE silent and
//                                              SLOW header-trickling connections are held
//   tide_hostile_clients range PORT PARALLEL   PARALLEL requests with 2,700 ranges each
//   tide_hostile_clients headers PORT COUNT    one request with COUNT headers
// The caller reads the server's memory from /proc; this program prints times and sizes.
#include "LoopbackClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
using namespace std::chrono_literals;

// Puts one of three loads on a server on loopback and prints how it answered. The main function
// stores the port here before it starts a mode, and every connection afterwards, those of the
// client threads included, only reads it. One mode holds unfinished connections open while it
// times ordinary requests; the other two send an oversized request and hand the socket to readAll,
// which drains the answer and prints its size and first line. Each mode closes the sockets it
// opened.
int port = 0;

/** Reads until the peer closes or the deadline; returns the bytes read. */
std::string readAll(int fd, Clock::time_point deadline, std::size_t keepAtMost = 4096)
{
    std::string head;
    std::size_t total = 0;
    char buf[65536];
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waiting 100 ms at a time brings the loop back to the deadline check even when the peer
        // stays silent.
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        total += static_cast<std::size_t>(n);
        // Keeps only the start of the answer while total counts all of it, so a huge answer does
        // not grow this program. With 4000 bytes kept and 65536 just read, 4096 - 4000 = 96 more
        // are appended; once the limit is reached, zero are.
        head.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n),
                                               keepAtMost - std::min(keepAtMost, head.size())));
    }
    // Without a carriage return find gives npos, the largest size, and the minimum falls back to
    // 40 characters.
    std::printf("  read %zu bytes, answer starts \"%.*s\"\n", total,
                static_cast<int>(std::min<std::size_t>(head.find('\r'), 40)), head.c_str());
    return head;
}

constexpr const char *feed = "/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C"
                             "%20California&startdate=2026-12-23&enddate=2026-12-24";

int held(int idle, int slow)
{
    // The position tells the kind: the first idle entries stay silent, the next slow ones trickle.
    // Failed connections stay in the list as negative values to keep those positions, so each use
    // checks for them.
    std::vector<int> fds;
    for (int i = 0; i < idle + slow; ++i)
        fds.push_back(connectLoopback(port));
    const auto opened = std::count_if(fds.begin(), fds.end(), [](int fd) { return fd >= 0; });
    std::printf("held %d idle and %d slow connections (%ld opened)\n", idle, slow,
                static_cast<long>(opened));
    // The header line is left open and no blank line follows, so the request stays incomplete and
    // each later byte only lengthens the header's value.
    for (int i = idle; i < idle + slow; ++i)
        if (fds[static_cast<std::size_t>(i)] >= 0)
            sendAll(fds[static_cast<std::size_t>(i)],
                    "GET /health HTTP/1.1\r\nX-Slow: ", Clock::now() + 1s);
    // Give the server a moment to see every connection before timing.
    std::this_thread::sleep_for(500ms);
    std::vector<double> times;
    int failed = 0;
    auto nextTrickle = Clock::now() + 4s;
    for (int i = 0; i < 10; ++i) {
        // Even rounds ask for the feed and odd ones for /health, five of each, so the median and
        // maximum cover both kinds together.
        const double ms = timedGet(port, i % 2 ? "/health" : feed, "", 10s);
        if (ms < 0)
            ++failed;
        else
            times.push_back(ms);
        if (Clock::now() >= nextTrickle) {
            // One more byte for each slow connection. The flags keep a full send buffer from
            // blocking the timing loop and a closed peer from ending the program with SIGPIPE.
            for (int s = idle; s < idle + slow; ++s)
                if (fds[static_cast<std::size_t>(s)] >= 0)
                    send(fds[static_cast<std::size_t>(s)], "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            nextTrickle += 4s;
        }
        std::this_thread::sleep_for(100ms);
    }
    std::sort(times.begin(), times.end());
    if (times.empty())
        std::printf("normal requests: all %d failed\n", failed);
    else
        std::printf("normal requests: p50 %.2f ms, max %.2f ms, %d failed of 10\n",
                    times[times.size() / 2], times.back(), failed);
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
    return 0;
}

int ranges(int parallel)
{
    // Each "0-" asks for the whole body again. The list starts at 8 characters and grows by 3, so
    // it stops at exactly 8000 after 2664 additions, which makes 2665 ranges.
    std::string list = "bytes=0-";
    while (list.size() < 8000)
        list += ",0-";
    const std::string req = std::string("GET ") + feed +
                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: " + list +
                            "\r\nConnection: close\r\n\r\n";
    std::vector<std::thread> clients;
    // The threads share the request text by reference, so they must be joined before this function
    // returns.
    for (int i = 0; i < parallel; ++i)
        clients.emplace_back([&req] {
            const int fd = connectLoopback(port);
            if (fd < 0)
                return;
            const auto deadline = Clock::now() + 30s;
            if (sendAll(fd, req, deadline))
                readAll(fd, deadline);
            close(fd);
        });
    for (auto &c : clients)
        c.join();
    return 0;
}

int headers(long count)
{
    const int fd = connectLoopback(port);
    if (fd < 0)
        return 1;
    const auto deadline = Clock::now() + 60s;
    std::string chunk = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    long sent = 0;
    bool open = true;
    while (open && sent < count && Clock::now() < deadline) {
        // Headers are gathered into chunks of about 64 KiB, so a large count needs neither one
        // send per header nor the whole request in memory. The first chunk also carries the
        // request line. Names repeat after X-999, and sent counts headers as they are added to a
        // chunk.
        while (chunk.size() < 65536 && sent < count) {
            chunk += "X-" + std::to_string(sent % 1000) + ": a\r\n";
            ++sent;
        }
        open = sendAll(fd, chunk, deadline);
        chunk.clear();
    }
    // The blank line ends the headers, and only then is the request complete.
    if (open)
        sendAll(fd, "\r\n", deadline);
    std::printf("sent %ld headers%s\n", sent, open ? "" : " before the server closed");
    readAll(fd, Clock::now() + 10s);
    close(fd);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s held|range|headers PORT N [SLOW]\n", argv[0]);
        return 2;
    }
    port = std::atoi(argv[2]);
    const std::string mode = argv[1];
    if (mode == "held") {
        // "200,50" splits at index 3 into 200 idle and 50 slow connections. Without a comma the
        // whole text is the idle count and slow is 0.
        const std::string n = argv[3];
        const auto comma = n.find(',');
        return held(std::stoi(n.substr(0, comma)),
                    comma == std::string::npos ? 0 : std::stoi(n.substr(comma + 1)));
    }
    if (mode == "range")
        return ranges(std::atoi(argv[3]));
    if (mode == "headers")
        return headers(std::atol(argv[3]));
    return 2;
}
