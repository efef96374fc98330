// A steady rate of uncached requests against a running front (nginx or an instance) on
// loopback, each on its own connection, whatever the answers take: the latency figures of
// an open load. Every wait is bounded.
//   tide_paced_load PORT RATE SECONDS
// Each request is a two-day feed for a day of its own, so none is a cache hit. Prints the
// p50, p90, p99 and max of the whole answers, and how many failed (no 200 within 15 s).
#include "LoopbackClient.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace bench;
using namespace std::chrono_literals;

/** "YYYY-MM-DD" of the day `n` days after 2000-01-01 (civil-from-days). */
std::string day(int n)
{
    long z = 10957 + n + 719468; // days since 1970 of 2000-01-01, shifted to 0000-03-01
    const long era = z / 146097, doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
    char text[40];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT RATE SECONDS\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int rate = std::max(1, std::atoi(argv[2]));
    const int total = rate * std::max(1, std::atoi(argv[3]));
    std::mutex mutex;
    std::vector<double> times;
    int failed = 0;
    std::vector<std::thread> requests;
    const auto start = Clock::now();
    for (int i = 0; i < total; ++i) {
        std::this_thread::sleep_until(start + i * std::chrono::microseconds(1000000 / rate));
        const std::string target =
            "/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C%20California"
            "&startdate=" +
            day(i) + "&enddate=" + day(i + 1);
        requests.emplace_back([&, port, target] {
            const double ms = timedGet(port, target, "</item>", 15s);
            const std::lock_guard lock(mutex);
            if (ms < 0)
                ++failed;
            else
                times.push_back(ms);
        });
    }
    for (auto &r : requests)
        r.join();
    if (times.empty()) {
        std::printf("%d requests at %d/s: all failed\n", total, rate);
        return 0;
    }
    std::printf("%d requests at %d/s: p50 %.0f ms, p90 %.0f ms, p99 %.0f ms, max %.0f ms, "
                "%d failed\n",
                total, rate, percentile(times, 0.5), percentile(times, 0.9),
                percentile(times, 0.99), percentile(times, 1.0), failed);
    return 0;
}
