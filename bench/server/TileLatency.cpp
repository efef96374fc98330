// Basemap tiles from the real marlune-tided over loopback, one keep-alive connection:
// - cached: the same few tiles again and again (in SQLite's and the system's cache);
// - sweep: every tile of Puget Sound at zoom 12 once, in row order;
// - empty: open-ocean tiles that answer 204;
// - snapshot: the map's current atlas for California's box: the first of its day (cold), the
//   same instant again and a time bar moved through the day (warm);
// - /health on the same connection, to tell the tiles' cost from the HTTP layer's.
// Prints p50, p99 and max per set.  Usage: tile_latency [ROUNDS]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <httplib.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Server
{
    pid_t pid = -1;
    int port = 0;
};

Server start()
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args{MARLUNE_TIDED, "--listen", "127.0.0.1:0",       "--threads",
                                  "2",           "--tiles",  MARLUNE_BASEMAP_FILE};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Server s;
    if (posix_spawn(&s.pid, MARLUNE_TIDED, &fa, nullptr, argv.data(), environ) != 0)
        return {};
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    std::string line;
    char c = 0;
    while (line.size() < 200 && read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) == 0)
        s.port = std::atoi(line.c_str() + prefix.size());
    return s;
}

void report(const char *what, std::vector<double> us, std::size_t bytes)
{
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) {
        return us[std::min(us.size() - 1, std::size_t(q * us.size()))];
    };
    std::printf("%-34s p50 %7.1f us  p99 %7.1f us  max %8.1f us  (n=%zu, %zu bytes)\n", what,
                at(0.50), at(0.99), us.back(), us.size(), bytes);
}

/** Times each GET; false when an answer is not the expected status (0: 200 or 204). */
bool run(httplib::Client &client, const std::vector<std::string> &paths, int status,
         std::vector<double> &us, std::size_t &bytes)
{
    for (const auto &p : paths) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = client.Get(p);
        const auto t1 = std::chrono::steady_clock::now();
        if (!r || (status ? r->status != status : r->status != 200 && r->status != 204)) {
            std::fprintf(stderr, "%s: %d\n", p.c_str(), r ? r->status : -1);
            return false;
        }
        bytes += r->body.size();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const Server server = start();
    if (server.port <= 0) {
        std::fprintf(stderr, "tile_latency: marlune-tided did not start\n");
        return 1;
    }
    httplib::Client client("127.0.0.1", server.port);
    client.set_keep_alive(true);
    client.set_decompress(false);
    client.set_read_timeout(10);

    // Friday Harbor and Seattle's waterfront at zoom 12, Puget Sound at 10.
    const std::vector<std::string> hot{"/tiles/12/648/1414.pbf", "/tiles/12/656/1430.pbf",
                                       "/tiles/10/164/357.pbf", "/tiles/12/655/1431.pbf"};
    std::vector<std::string> cached;
    for (int i = 0; i < rounds; ++i)
        cached.insert(cached.end(), hot.begin(), hot.end());
    std::vector<std::string> sweep; // 47-49 N, 122-124 W
    for (int y = 1410; y < 1447; ++y)
        for (int x = 637; x < 660; ++x)
            sweep.push_back("/tiles/12/" + std::to_string(x) + "/" + std::to_string(y) + ".pbf");
    std::vector<std::string> empty;
    for (int i = 0; i < rounds; ++i)
        empty.push_back("/tiles/10/256/" + std::to_string(430 + i % 10) + ".pbf");

    // The first of a day finds its stations' tides (cold); the same instant again, and a time
    // bar moved through the day a few minutes a step, reuse them (warm).
    const std::string california = "/api/v1/snapshot?bbox=-124.5,32.5,-117,42&at=2026-12-23T";
    const std::vector<std::string> coldSnapshot{california + "20:00:00Z"};
    const std::vector<std::string> snapshot(std::size_t(rounds), california + "20:00:00Z");
    std::vector<std::string> timeBar;
    for (int i = 0; i < rounds; ++i) {
        char at[16];
        std::snprintf(at, sizeof at, "%02d:%02d:00Z", i / 12 % 24, i % 12 * 5);
        timeBar.push_back(california + at);
    }

    // The same connection and HTTP layer with no work behind it, for comparison.
    const std::vector<std::string> health(std::size_t(rounds), "/health");

    std::vector<double> warm, swept, none, hotUs, baseline, coldAtlas, atlas, barAtlas;
    std::size_t b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, b7 = 0;
    const bool ok =
        run(client, hot, 200, warm, b0) && run(client, cached, 200, hotUs, b1) &&
        run(client, sweep, 0, swept, b2) && run(client, empty, 204, none, b3) &&
        run(client, coldSnapshot, 200, coldAtlas, b6) && run(client, snapshot, 200, atlas, b5) &&
        run(client, timeBar, 200, barAtlas, b7) && run(client, health, 200, baseline, b4);
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    if (!ok)
        return 1;
    report("cached tile", hotUs, b1 / hotUs.size());
    report("Puget Sound z12, each tile once", swept, b2 / swept.size());
    report("open ocean (204)", none, 0);
    report("snapshot CA, cold (first of day)", coldAtlas, b6);
    report("snapshot CA, warm (same instant)", atlas, b5 / atlas.size());
    report("snapshot CA, warm (time bar 5 min)", barAtlas, b7 / barAtlas.size());
    report("/health, for comparison", baseline, b4 / baseline.size());
    return 0;
}
