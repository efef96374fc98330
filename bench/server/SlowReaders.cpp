// Many slow readers of a long answer against a running marlune-tided on loopback, and the
// latency of a normal request meanwhile. Every loop and wait is bounded.
//   tide_slow_readers PORT READERS SECONDS
// READERS connections, spread over the 100 addresses 127.0.0.2 to 127.0.0.101, each ask for
// a year's iCalendar of a current station (1.1 MB) and read 4 KiB of it a second through a
// small window, for
// SECONDS; meanwhile a normal two-day feed is asked for from 127.0.0.1 every 50 ms. Prints
// what the readers were answered and the normal requests' p50, p99 and max. The caller reads
// the server's memory from /proc.
#include "LoopbackClient.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

namespace {

using namespace bench;
using namespace std::chrono_literals;

constexpr const char *station = "st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California";
// Slack, flood and ebb: the longest year there is.
constexpr const char *currentStation = "st=Bergen%20Point%20Reach%20%28Bayonne%20Bridge%29%2C%"
                                       "20Kill%20van%20Kull%2C%20New%20York%20Current%20%2816d%29";

std::string request(const std::string &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT READERS SECONDS\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int readers = std::atoi(argv[2]);
    const auto hold = std::chrono::seconds(std::atoi(argv[3]));

    std::atomic<bool> done{false};
    std::vector<double> times;
    int failed = 0;
    std::thread timing([&] {
        while (!done) {
            const double ms = timedGet(port,
                                       std::string("/getmarlune.php?") + station +
                                           "&startdate=2026-12-23&enddate=2026-12-24",
                                       "</item>", 30s);
            if (ms < 0)
                ++failed;
            else
                times.push_back(ms);
            std::this_thread::sleep_for(50ms);
        }
    });

    const std::string year = request(std::string("/export.ics?") + currentStation +
                                     "&startdate=2026-01-01&enddate=2026-12-31");
    std::vector<int> fds;
    std::vector<std::string> heads(static_cast<std::size_t>(readers));
    int refusedConnect = 0;
    for (int i = 0; i < readers; ++i) {
        const int fd = connectLoopback(port, 2 + i % 100, 8192);
        if (fd < 0 || !sendAll(fd, year, Clock::now() + 1s)) {
            ++refusedConnect;
            if (fd >= 0)
                close(fd);
            fds.push_back(-1);
            continue;
        }
        fds.push_back(fd);
    }
    std::printf("%d slow readers asked for a year's iCalendar (%d could not connect)\n", readers,
                refusedConnect);

    std::map<std::string, int> answered;
    long long bytes = 0;
    const auto end = Clock::now() + hold;
    while (Clock::now() < end) {
        const auto tick = Clock::now();
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i] < 0)
                continue;
            char buf[4096];
            const ssize_t n = recv(fds[i], buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) {
                bytes += n;
                if (heads[i].size() < 12)
                    heads[i].append(buf, static_cast<std::size_t>(std::min<ssize_t>(n, 12)));
            } else if (n == 0) {
                close(fds[i]);
                fds[i] = -1;
            }
        }
        std::this_thread::sleep_until(tick + 1s);
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] >= 0)
            close(fds[i]);
        ++answered[heads[i].size() >= 12 ? heads[i].substr(9, 3) : "none"];
    }
    done = true;
    timing.join();

    std::printf("readers answered:");
    for (const auto &[status, count] : answered)
        std::printf(" %s %d,", status.c_str(), count);
    std::printf(" %lld bytes read in all\n", bytes);
    if (times.empty())
        std::printf("normal requests meanwhile: all %d failed\n", failed);
    else
        std::printf("normal requests meanwhile: %zu, p50 %.1f ms, p99 %.1f ms, max %.1f ms, "
                    "%d failed\n",
                    times.size(), percentile(times, 0.5), percentile(times, 0.99),
                    percentile(times, 1.0), failed);
    return 0;
}
