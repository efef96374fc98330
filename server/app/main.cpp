// marlune-tided: the harmonic tide server. Loads the harmonics, binds the given address,
// prints "listening on HOST:PORT" and serves until SIGTERM or SIGINT.
#include "app/DataFiles.h"
#include "app/HttpFront.h"
#include "app/Options.h"
#include "harmonics/Datums.h"
#include "harmonics/Harmonics.h"
#include "harmonics/TcdCheck.h"
#include "http/Service.h"
#include "tiles/MbTiles.h"
#include "time/StationClock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <pthread.h>

using namespace marlune::tide;

namespace {

// What requests in flight get to finish once a stop is asked for: the whole stop stays
// well within two seconds whatever the clients do.
constexpr std::chrono::milliseconds stopGrace{1500};

} // namespace

int main(int argc, char **argv)
{
    std::string error;
    Options defaults;
    defaults.harmonics = dataFile("harmonics.tcd").string();
    defaults.tiles = dataFile("basemap.mbtiles").string();
    defaults.places = dataFile("places.tsv").string();
    defaults.clientConnections = MARLUNE_TIDED_CLIENT_CONNECTIONS;
    auto options = environmentOptions(
        defaults, [](const char *name) { return std::getenv(name); }, error);
    if (options)
        options = parseOptions({argv + 1, argv + argc}, *options, error);
    if (!options) {
        std::cerr << "marlune-tided: " << error << '\n';
        return 2;
    }
    if (options->help) {
        std::cout << usage() << '\n' << helpText();
        return 0;
    }
    // Answers of more than this are mapped apart and so go back to the system when freed;
    // the allocator's own sliding threshold would keep a burst of long answers for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    Harmonics harmonics;
    try {
        warmTimeZones();
        harmonics = loadHarmonics(options->harmonics);
        if (!options->datums.empty())
            loadDatums(options->datums, harmonics);
        else if (const auto shipped = dataFile("datums.tsv"); std::filesystem::exists(shipped))
            loadDatums(shipped.string(), harmonics);
    } catch (const DataFileError &e) { // damaged harmonics or datums: one line, exit code 2
        std::cerr << "marlune-tided: " << e.what() << '\n';
        return 2;
    } catch (const std::exception &e) {
        std::cerr << "marlune-tided: " << e.what() << '\n';
        return 1;
    }
    // Predictions do not need the basemap: without it the server still starts.
    std::unique_ptr<MbTiles> tiles;
    try {
        tiles = std::make_unique<MbTiles>(options->tiles);
    } catch (const std::exception &e) {
        std::cerr << "marlune-tided: " << e.what() << "; serving predictions without a basemap\n";
    }
    // Nor the place names.
    std::unique_ptr<Places> places;
    try {
        places = std::make_unique<Places>(options->places);
    } catch (const std::exception &e) {
        std::cerr << "marlune-tided: " << e.what() << "; serving no place names\n";
    }
    const Service service(harmonics, {}, options->publicUrl, tiles.get(), places.get());

    // Signals go to this thread only, waiting in sigwait, so that stopping is an ordinary call.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    HttpFront front([&service](const Request &r) { return service.handle(r); },
                    {options->threads, options->clientConnections,
                     std::chrono::seconds(options->headerTimeoutSeconds),
                     std::chrono::seconds(options->idleTimeoutSeconds),
                     std::chrono::seconds(options->sendTimeoutSeconds),
                     static_cast<std::size_t>(options->answerMemoryMiB) << 20});
    const int port = front.start(options->host, options->port, error);
    if (port < 0) {
        std::cerr << "marlune-tided: " << error << '\n';
        return 1;
    }
    const bool v6 = options->host.find(':') != std::string::npos;
    std::printf("listening on %s%s%s:%d\n", v6 ? "[" : "", options->host.c_str(), v6 ? "]" : "",
                port);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    front.stop(stopGrace);
    return 0;
}
