// marlune-tided: the harmonic tide server. Loads the harmonics, binds the given address,
// prints "listening on HOST:PORT" and serves until SIGTERM or SIGINT.
#include "app/Options.h"
#include "harmonics/Harmonics.h"
#include "http/Service.h"
#include "tiles/MbTiles.h"
#include "time/StationClock.h"

#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <iostream>
#include <memory>
#include <pthread.h>
#include <thread>

using namespace marlune::tide;

namespace {

void serve(const httplib::Request &req, httplib::Response &res, const Service &service)
{
    const Response r = service.handle({req.method, req.target, req.get_header_value("Host")});
    res.status = r.status;
    for (const auto &[k, v] : r.headers)
        res.set_header(k, v);
    res.set_content(r.body, r.contentType);
}

} // namespace

int main(int argc, char **argv)
{
    std::string error;
    const auto options = parseOptions({argv + 1, argv + argc}, MARLUNE_HARMONICS_FILE, error);
    if (!options) {
        std::cerr << "marlune-tided: " << error << '\n';
        return 2;
    }

    Harmonics harmonics;
    try {
        warmTimeZones();
        harmonics = loadHarmonics(options->harmonics);
    } catch (const std::exception &e) {
        std::cerr << "marlune-tided: " << e.what() << '\n';
        return 1;
    }
    // Predictions do not need the basemap: without it the server still starts.
    std::unique_ptr<MbTiles> tiles;
    try {
        tiles = std::make_unique<MbTiles>(options->tiles.empty() ? MARLUNE_BASEMAP_FILE
                                                                 : options->tiles);
    } catch (const std::exception &e) {
        std::cerr << "marlune-tided: " << e.what() << "; serving predictions without a basemap\n";
    }
    const Service service(harmonics, {}, tiles.get());

    // Signals go to one waiting thread only, so that stopping is an ordinary call.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    httplib::Server server;
    const int threads = options->threads;
    server.new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true); // small answers: do not wait for delayed ACKs
    const auto handler = [&service](const httplib::Request &req, httplib::Response &res) {
        serve(req, res, service);
    };
    server.Get(".*", handler);
    // Requests that never reach a route (too long, unparsable) still answer in plain text.
    server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (res.status == 414)
            res.status = 400;
        if (res.body.empty())
            res.set_content("bad request\n", "text/plain; charset=utf-8");
    });

    const int port = options->port == 0
                         ? server.bind_to_any_port(options->host)
                         : (server.bind_to_port(options->host, options->port) ? options->port : -1);
    if (port < 0) {
        std::cerr << "marlune-tided: cannot listen on " << options->host << ':' << options->port
                  << '\n';
        return 1;
    }
    const bool v6 = options->host.find(':') != std::string::npos;
    std::printf("listening on %s%s%s:%d\n", v6 ? "[" : "", options->host.c_str(), v6 ? "]" : "",
                port);
    std::fflush(stdout);

    std::thread stopper([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server.stop();
    });
    stopper.detach();
    const bool ok = server.listen_after_bind();
    return ok ? 0 : 1;
}
