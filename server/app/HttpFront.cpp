#include "app/HttpFront.h"

#include "http/AnswerBudget.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <malloc.h>
#include <microhttpd.h>
#include <mutex>
#include <netdb.h>
#include <optional>
#include <strings.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

namespace marlune::tide {

namespace {

constexpr std::size_t maxRequestLine = 8 * 1024;
constexpr std::size_t maxHeaderBytes = 16 * 1024;
constexpr std::size_t maxHeaders = 100;
// Room for the largest request line and headers accepted above, the library's own header
// records and the answer's headers. Anything larger the library refuses by itself (414 or
// 431), so a flood of headers costs one pool and never more.
constexpr std::size_t connectionMemory = 64 * 1024;
// Memory the answers gave back is returned to the system once this much has come back.
constexpr std::size_t trimAfter = 8u << 20;
// How long a client refused for the answer budget is asked to wait: slow readers hold
// their answers for seconds.
constexpr const char *retryAfterSeconds = "5";

using Clock = std::chrono::steady_clock;

long long nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

enum class Phase
{
    Waiting, // for the first byte of a request: idle timeout
    Headers, // request line in, headers still coming: header timeout
    Busy,    // handed to the handler, or a body being refused
    Sending, // its answer queued: send timeout
    Closing, // shut down by us; the library closes it
};

/** One TCP connection, from the library's start notice to its close notice. */
struct Connection
{
    int fd = -1;
    std::atomic<Phase> phase{Phase::Waiting};
    std::atomic<long long> sinceMs{nowMs()};
    std::string target;         // raw target of the request being read, before any decoding
    const char *line = nullptr; // where the library holds that target, to find a NUL in it
    Request request;            // its head, kept while a body nobody reads goes by

    void enter(Phase p)
    {
        sinceMs.store(nowMs(), std::memory_order_relaxed);
        phase.store(p, std::memory_order_release);
    }
};

Connection *connectionOf(MHD_Connection *c)
{
    const auto *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info ? static_cast<Connection *>(info->socket_context) : nullptr;
}

Response plain(int status, std::string message)
{
    Response r{status, "text/plain; charset=utf-8", std::move(message) + "\n", {}};
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

Response refusedBody(int status, std::string message)
{
    Response r = plain(status, std::move(message));
    r.headers.emplace_back("Connection", "close");
    return r;
}

// The library judges Content-Length itself before any handler runs, and answers a malformed
// one with its header block written twice. A length of 0 of our own, ahead of the client's,
// is the first it finds; the client's are judged here, and every request that announces a
// body is answered at its head, which closes the connection without reading on.
constexpr char ownLength[] = "0";

bool isLength(const std::string &name)
{
    return strcasecmp(name.c_str(), MHD_HTTP_HEADER_CONTENT_LENGTH) == 0;
}

/** A 400 for Content-Length values that are no length or disagree: no body can be framed. */
std::optional<Response> lengthRefusal(const Request &request)
{
    std::optional<std::string_view> length;
    for (const auto &[name, value] : request.headers) {
        if (!isLength(name))
            continue;
        const bool digits =
            !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || (length && *length != value))
            return refusedBody(400, "malformed Content-Length");
        length = value;
    }
    return std::nullopt;
}

/** A body on a request, refused at once: nothing here reads one. */
std::optional<Response> bodyRefusal(const Request &request)
{
    const std::string_view coding = request.header("Transfer-Encoding");
    if (!coding.empty())
        return coding == "chunked" ? refusedBody(413, "requests with a body are not served")
                                   : refusedBody(501, "unknown transfer coding");
    if (request.header("Content-Length").find_first_not_of('0') != std::string_view::npos)
        return refusedBody(413, "requests with a body are not served");
    return std::nullopt;
}

struct HeaderScan
{
    Request *request;
    std::size_t bytes = 0;
};

MHD_Result collectHeader(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    auto *scan = static_cast<HeaderScan *>(cls);
    if (value == ownLength)
        return MHD_YES;
    const std::size_t k = std::strlen(key), v = value ? std::strlen(value) : 0;
    scan->bytes += k + v + 4; // "Name: value\r\n"
    if (scan->request->headers.size() <= maxHeaders && scan->bytes <= maxHeaderBytes)
        scan->request->headers.emplace_back(std::string(key, k),
                                            std::string(value ? value : "", v));
    else
        scan->request->headers.emplace_back(); // counted, not kept
    return MHD_YES;
}

/**
 * A refusal of the request head for the limits or the protocol; none when the head is
 * sound. `targetEnd` is where the library's copy of the target ended: a target that stops
 * short of it held a NUL.
 */
std::optional<Response> refusal(MHD_Connection *c, const char *method, const char *version,
                                const char *targetEnd, Request &request)
{
    const std::size_t line = std::strlen(method) + request.target.size() + std::strlen(version) + 2;
    if (line > maxRequestLine)
        return plain(414, "request line too long");
    HeaderScan scan{&request};
    MHD_get_connection_values(c, MHD_HEADER_KIND, collectHeader, &scan);
    if (request.headers.size() > maxHeaders || scan.bytes > maxHeaderBytes)
        return plain(431, "too many or too large headers");
    // The library ends the target where the version begins: a shorter one stopped at a NUL.
    if (targetEnd && version > targetEnd + 1 && version < targetEnd + maxRequestLine)
        return refusedBody(400, "a NUL byte in the request target");
    if (std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0 &&
        !MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_HOST))
        return plain(400, "HTTP/1.1 requests carry a Host header");
    return std::nullopt;
}

/** An answer's bytes while the library sends them, counted against the budget. */
struct HeldAnswer
{
    std::string body;
    AnswerBudget *budget; // nullptr: not counted
};

Response busy()
{
    Response r = plain(503, "too many answers are waiting for their readers; try again shortly");
    r.headers.emplace_back("Retry-After", retryAfterSeconds);
    return r;
}

/**
 * Queues the answer, within the budget or as a 503 in its place. A refusal of a few dozen
 * bytes is never counted: one per connection at most, it stays small beside the pools.
 */
MHD_Result queue(MHD_Connection *c, Response &&r, AnswerBudget &budget)
{
    AnswerBudget *counted = &budget;
    if (!budget.take(r.body.size())) {
        r = busy();
        counted = nullptr;
    }
    auto *held = new HeldAnswer{std::move(r.body), counted};
    MHD_Response *resp = MHD_create_response_from_buffer_with_free_callback_cls(
        held->body.size(), held->body.data(),
        [](void *p) {
            const auto *h = static_cast<HeldAnswer *>(p);
            if (h->budget)
                h->budget->give(h->body.size());
            delete h;
        },
        held);
    if (!resp) {
        if (held->budget)
            held->budget->give(held->body.size());
        delete held;
        return MHD_NO;
    }
    MHD_add_response_header(resp, MHD_HTTP_HEADER_CONTENT_TYPE, r.contentType.c_str());
    for (const auto &[name, value] : r.headers)
        MHD_add_response_header(resp, name.c_str(), value.c_str());
    const MHD_Result ok = MHD_queue_response(c, static_cast<unsigned>(r.status), resp);
    MHD_destroy_response(resp);
    return ok;
}

/** A listening socket on host:port, non-blocking; -1 with `error` when none can be made. */
int listenOn(const std::string &host, int port, bool &v6, std::string &error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    if (const int e = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); e != 0) {
        error = "cannot resolve " + host + ": " + gai_strerror(e);
        return -1;
    }
    int fd = -1;
    for (const addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        const int on = 1;
        // Room for a month's answer in the socket at once, so that it goes out in one send
        // instead of a wake-up per window; accepted sockets inherit it.
        const int sendBuffer = 512 * 1024;
        if (fd >= 0)
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        if (fd >= 0 && (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
                        bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 4096) != 0)) {
            error = std::string("cannot listen on ") + host + ':' + service + ": " +
                    std::strerror(errno);
            close(fd);
            fd = -1;
        }
        v6 = a->ai_family == AF_INET6;
    }
    freeaddrinfo(found);
    return fd;
}

/** As many connections as the descriptor limit allows, after raising it as far as we may. */
unsigned connectionLimit()
{
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    return static_cast<unsigned>(
        std::min<rlim_t>(files.rlim_cur > 128 ? files.rlim_cur - 64 : 64, 200000));
}

} // namespace

struct HttpFront::Impl
{
    Handler handler;
    FrontSettings settings;
    AnswerBudget budget{settings.answerMemory};
    MHD_Daemon *daemon = nullptr;
    int listenFd = -1;

    std::mutex mutex; // guards `open`, `stopping` and every shutdown of a connection's socket
    std::unordered_set<Connection *> open;
    bool stopping = false;
    std::condition_variable wake;
    std::thread watchdog;

    static void onConnection(void *cls, MHD_Connection *c, void **socketContext,
                             MHD_ConnectionNotificationCode code)
    {
        auto *self = static_cast<Impl *>(cls);
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto *conn = new Connection;
            conn->fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
            *socketContext = conn;
            const std::lock_guard lock(self->mutex);
            self->open.insert(conn);
            return;
        }
        auto *conn = static_cast<Connection *>(*socketContext);
        {
            // The socket is still open here; once this returns the library may close it.
            const std::lock_guard lock(self->mutex);
            self->open.erase(conn);
        }
        delete conn;
    }

    static void *onRequestLine(void *, const char *uri, MHD_Connection *c)
    {
        if (Connection *conn = connectionOf(c)) {
            conn->target.assign(uri);
            conn->line = uri;
            conn->enter(Phase::Headers);
        }
        // Called with the request line, before the library reads any header.
        MHD_set_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH, ownLength);
        return nullptr;
    }

    /** The handler's answer; a 500 for whatever it throws, so one request never ends us. */
    Response answer(const Request &request) const
    {
        try {
            return handler(request);
        } catch (const std::exception &e) {
            std::cerr << "marlune-tided: an answer failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "marlune-tided: an answer failed\n";
        }
        return plain(500, "the answer could not be made");
    }

    MHD_Result send(Connection *conn, MHD_Connection *c, Response &&r)
    {
        conn->enter(Phase::Sending);
        return queue(c, std::move(r), budget);
    }

    static MHD_Result onRequest(void *cls, MHD_Connection *c, const char *, const char *method,
                                const char *version, const char *, std::size_t *uploadSize,
                                void **requestContext)
    {
        try {
            return static_cast<Impl *>(cls)->request(c, method, version, *uploadSize,
                                                     *requestContext);
        } catch (...) { // even the 500 could not be made: drop the connection, serve on
            return MHD_NO;
        }
    }

    MHD_Result request(MHD_Connection *c, const char *method, const char *version,
                       std::size_t uploadSize, void *&requestContext)
    {
        Connection *conn = connectionOf(c);
        if (!requestContext) {
            // The head is in. Answering now makes the library close the connection after the
            // answer, without reading on: right for refusals and for every request with a body.
            requestContext = conn;
            conn->enter(Phase::Busy);
            Request &request = conn->request;
            request.target = std::move(conn->target);
            request.method = method;
            request.headers.clear();
            const char *targetEnd = conn->line ? conn->line + request.target.size() : nullptr;
            conn->line = nullptr;
            if (auto refused = refusal(c, method, version, targetEnd, request))
                return send(conn, c, std::move(*refused));
            if (auto refused = lengthRefusal(request))
                return send(conn, c, std::move(*refused));
            if (request.method != MHD_HTTP_METHOD_GET && request.method != MHD_HTTP_METHOD_HEAD)
                return send(conn, c, answer(request));
            if (auto refused = bodyRefusal(request))
                return send(conn, c, std::move(*refused));
            return MHD_YES;
        }
        if (uploadSize) // past the checks above only a body the library found by itself
            return MHD_NO;
        return send(conn, c, answer(conn->request));
    }

    static void onCompleted(void *, MHD_Connection *c, void **, MHD_RequestTerminationCode)
    {
        if (Connection *conn = connectionOf(c))
            conn->enter(Phase::Waiting);
    }

    /** Whether a connection in phase `p` for `ageMs` has overstayed. */
    [[nodiscard]] bool expired(Phase p, long long ageMs) const
    {
        const auto over = [ageMs](std::chrono::seconds limit) {
            return ageMs > limit.count() * 1000;
        };
        switch (p) {
        case Phase::Waiting:
            return stopping || over(settings.idleTimeout);
        case Phase::Headers:
            return stopping || over(settings.headerTimeout);
        case Phase::Sending:
            return over(settings.sendTimeout);
        case Phase::Busy:
        case Phase::Closing:
            return false;
        }
        return false;
    }

    /**
     * Shuts down connections that overstay their phase (the library then closes them), and
     * hands the memory of answers that have gone back to the system: the allocator would
     * keep it for the next burst otherwise.
     */
    void watch()
    {
        std::unique_lock lock(mutex);
        std::size_t given = 0;
        while (!wake.wait_for(lock, std::chrono::milliseconds(200), [this] { return !daemon; })) {
            const long long now = nowMs();
            for (Connection *conn : open) {
                const Phase p = conn->phase.load(std::memory_order_acquire);
                if (expired(p, now - conn->sinceMs.load(std::memory_order_relaxed))) {
                    conn->phase.store(Phase::Closing, std::memory_order_relaxed);
                    shutdown(conn->fd, SHUT_RDWR);
                }
            }
            given += budget.drainGiven();
            if (given >= trimAfter) {
                given = 0;
                lock.unlock();
                malloc_trim(0);
                lock.lock();
            }
        }
    }

    [[nodiscard]] bool anyBusy()
    {
        const std::lock_guard lock(mutex);
        for (Connection *conn : open)
            if (const Phase p = conn->phase.load(std::memory_order_acquire);
                p == Phase::Busy || p == Phase::Sending)
                return true;
        return false;
    }
};

HttpFront::HttpFront(Handler handler, FrontSettings settings)
    : impl_(std::make_unique<Impl>(std::move(handler), settings))
{}

HttpFront::~HttpFront()
{
    stop(std::chrono::milliseconds(0));
}

int HttpFront::start(const std::string &host, int port, std::string &error)
{
    Impl &d = *impl_;
    bool v6 = false;
    d.listenFd = listenOn(host, port, v6, error);
    if (d.listenFd < 0)
        return -1;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    getsockname(d.listenFd, reinterpret_cast<sockaddr *>(&bound), &length);
    const int boundPort =
        ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&bound)->sin6_port
                                          : reinterpret_cast<sockaddr_in *>(&bound)->sin_port);

    const unsigned flags =
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | (v6 ? unsigned{MHD_USE_IPv6} : 0u);
    d.daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Impl::onRequest, &d, MHD_OPTION_LISTEN_SOCKET, d.listenFd,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(d.settings.threads),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, connectionMemory, MHD_OPTION_CONNECTION_LIMIT,
        connectionLimit(), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
        static_cast<unsigned>(d.settings.clientConnections), MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(d.settings.idleTimeout.count()), MHD_OPTION_NOTIFY_CONNECTION,
        &Impl::onConnection, &d, MHD_OPTION_URI_LOG_CALLBACK, &Impl::onRequestLine, &d,
        MHD_OPTION_NOTIFY_COMPLETED, &Impl::onCompleted, &d, MHD_OPTION_END);
    if (!d.daemon) {
        error = "cannot start the HTTP server on " + host + ':' + std::to_string(boundPort);
        close(d.listenFd);
        d.listenFd = -1;
        return -1;
    }
    d.watchdog = std::thread([&d] { d.watch(); });
    return boundPort;
}

void HttpFront::stop(std::chrono::milliseconds grace)
{
    Impl &d = *impl_;
    if (!d.daemon)
        return;
    MHD_quiesce_daemon(d.daemon);
    {
        const std::lock_guard lock(d.mutex);
        d.stopping = true;
    }
    const auto deadline = Clock::now() + grace;
    while (Clock::now() < deadline && d.anyBusy())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    MHD_Daemon *daemon = d.daemon;
    {
        const std::lock_guard lock(d.mutex);
        d.daemon = nullptr;
    }
    d.wake.notify_all();
    d.watchdog.join();
    MHD_stop_daemon(daemon);
    close(d.listenFd);
    d.listenFd = -1;
}

} // namespace marlune::tide
