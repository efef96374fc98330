#pragma once

#include "http/Http.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace marlune::tide {

struct FrontSettings
{
    int threads = 4;
    int clientConnections = 0; // per client address; 0: no cap
    std::chrono::seconds headerTimeout{10};
    std::chrono::seconds idleTimeout{30};
    std::chrono::seconds sendTimeout{60};  // from an answer's start to its last byte
    std::size_t answerMemory = 256u << 20; // what answers may hold all together
};

/** What answers a request; what it throws becomes a 500. */
using Handler = std::function<Response(const Request &)>;

/**
 * The HTTP front of the service: an event-driven server (libmicrohttpd, epoll thread pool),
 * so idle or slow connections cost a little memory each and never a worker. It enforces
 * the request limits, answers them with the standard statuses and hands every other request
 * to the handler. Answers share one memory budget (beyond it: 503 with Retry-After), and
 * whatever the handler throws is answered with a 500 while the server goes on.
 */
class HttpFront final
{
public:
    HttpFront(Handler handler, FrontSettings settings);
    ~HttpFront();
    HttpFront(const HttpFront &) = delete;
    HttpFront &operator=(const HttpFront &) = delete;

    /** Binds host:port (0: any free port) and serves; the bound port, or -1 with `error`. */
    [[nodiscard]] int start(const std::string &host, int port, std::string &error);

    /**
     * Stops accepting, closes connections that wait for a request, lets requests in flight
     * finish for at most `grace`, then closes everything.
     */
    void stop(std::chrono::milliseconds grace);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace marlune::tide
