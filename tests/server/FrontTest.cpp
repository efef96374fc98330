// The HTTP front of the real marlune-tided through raw sockets on loopback: the request
// limits and their standard answers, Range, methods, pipelining, idle and slow clients,
// the per-client cap and stopping on SIGTERM while clients hold connections.
#include "TidedChild.h"

#include <gtest/gtest.h>

namespace {

using namespace marlune::tide::test;
using namespace std::chrono_literals;

const std::string feed = "/getmarlune.php?st=San%20Francisco%2C%20San%20Francisco%20Bay%2C"
                         "%20California&startdate=2026-12-23&enddate=2026-12-24";

std::string get(const std::string &target, const std::string &headers = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

std::string manyHeaders(int count, std::size_t valueSize)
{
    std::string h;
    for (int i = 0; i < count; ++i)
        h += "X-Test-" + std::to_string(i) + ": " + std::string(valueSize, 'v') + "\r\n";
    return h;
}

/** One exchange on a fresh connection; the first answer, or status 0 when none came. */
Answer roundTrip(int port, const std::string &request)
{
    RawClient c(port);
    EXPECT_TRUE(c.connected());
    c.send(request);
    const auto got = splitAnswers(c.read(answers(1)));
    return got.empty() ? Answer{} : got.front();
}

/** A server shared by the tests that need no special settings. */
const Tided &server()
{
    static const Tided t({"--threads", "2", "--client-connections", "0"});
    return t;
}

struct LimitCase
{
    const char *name;
    std::string request;
    int status;
    const char *allow = ""; // the Allow header expected
};

class Limits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(Limits, AnswerWithTheStandardStatus)
{
    const auto &p = GetParam();
    const Answer a = roundTrip(server().port, p.request);
    EXPECT_EQ(a.status, p.status) << a.head;
    EXPECT_EQ(a.header("Allow"), p.allow);
    // Whatever came before, the server still answers.
    EXPECT_EQ(roundTrip(server().port, get("/health")).status, 200);
}

// "GET " + target + " HTTP/1.1" is the request line: 13 bytes around the target; the
// service itself refuses targets far shorter than the line limit with a 400.
INSTANTIATE_TEST_SUITE_P(
    Front, Limits,
    ::testing::Values(
        LimitCase{"LineOf8KiB", get("/health?" + std::string(8192 - 13 - 8, 'a')), 400},
        LimitCase{"LineOneOver8KiB", get("/health?" + std::string(8192 - 13 - 8 + 1, 'a')), 414},
        LimitCase{"LineOf40KiB", get("/health?" + std::string(40000, 'a')), 414},
        LimitCase{"HundredHeaders", get("/health", manyHeaders(99, 8)), 200},
        LimitCase{"HundredAndOneHeaders", get("/health", manyHeaders(100, 8)), 431},
        LimitCase{"FifteenKiBOfHeaders", get("/health", manyHeaders(15, 1000)), 200},
        LimitCase{"SeventeenKiBOfHeaders", get("/health", manyHeaders(17, 1000)), 431},
        LimitCase{"OneHugeHeader", get("/health", manyHeaders(1, 200000)), 431},
        LimitCase{"ThousandsOfHeaders", get("/health", manyHeaders(50000, 1)), 431},
        LimitCase{"Post", "POST /health HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello", 405,
                  "GET, HEAD"},
        LimitCase{"PutWithoutBody", "PUT /getmarlune.php HTTP/1.1\r\nHost: a\r\n\r\n", 405,
                  "GET, HEAD"},
        LimitCase{"Delete", "DELETE / HTTP/1.1\r\nHost: a\r\n\r\n", 405, "GET, HEAD"},
        // Nothing here reads a body: one announced is refused before a byte of it is read.
        LimitCase{"GetWithABody", get("/health", "Content-Length: 1000000000\r\n") + "abc", 413},
        LimitCase{"GetChunked", get("/health", "Transfer-Encoding: chunked\r\n") + "5\r\nhello",
                  413},
        LimitCase{"UnknownTransferCoding", get("/health", "Transfer-Encoding: gzip\r\n"), 501},
        LimitCase{"EmptyBody", get("/health", "Content-Length: 0\r\n"), 200},
        LimitCase{"NegativeLength", get("/health", "Content-Length: -1\r\n"), 400},
        LimitCase{"NoHostOnHttp11", "GET /health HTTP/1.1\r\n\r\n", 400},
        LimitCase{"NoHostOnHttp10", "GET /health HTTP/1.0\r\n\r\n", 200},
        LimitCase{"NulInTheTarget", get(std::string("/health\0x", 9)), 400},
        LimitCase{"EscapedNulInTheQuery", get("/health?a=%00"), 200}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Front, RangeIsIgnoredOnGeneratedAnswers)
{
    const Answer whole = roundTrip(server().port, get(feed));
    ASSERT_EQ(whole.status, 200);
    ASSERT_GT(whole.body.size(), 1000u);
    std::string thousands = "bytes=0-";
    while (thousands.size() < 8000)
        thousands += ",0-";
    for (const std::string &range : {std::string("bytes=0-9"), std::string("bytes=-5"),
                                     std::string("bytes=5-,0-3"), thousands}) {
        const Answer a = roundTrip(server().port, get(feed, "Range: " + range + "\r\n"));
        EXPECT_EQ(a.status, 200) << range.substr(0, 20);
        EXPECT_EQ(a.header("Content-Range"), "");
        EXPECT_EQ(a.body, whole.body) << range.substr(0, 20);
    }
}

TEST(Front, PipelinedRequestsAreAnsweredInOrder)
{
    RawClient c(server().port);
    ASSERT_TRUE(c.connected());
    // One write with five requests, a HEAD among them.
    ASSERT_TRUE(c.send(get("/health") + get("/nothing") + get(feed) +
                       "HEAD /health HTTP/1.1\r\nHost: a\r\n\r\n" + get("/banner")));
    const std::vector<bool> head{false, false, false, true, false};
    const auto got = splitAnswers(c.read(answers(5, head)), head);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, "ok\n");
    EXPECT_EQ(got[1].status, 404);
    EXPECT_EQ(got[2].status, 200);
    EXPECT_NE(got[2].body.find("<highlow>"), std::string::npos);
    EXPECT_EQ(got[3].status, 200);
    EXPECT_EQ(got[3].header("Content-Length"), "3");
    EXPECT_EQ(got[4].status, 200);
    EXPECT_NE(got[4].body.find("height:60px"), std::string::npos);
}

TEST(Front, IdleAndSlowConnectionsDoNotStarveNormalRequests)
{
    // Two worker threads against 300 silent and 60 header-trickling connections.
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 360; ++i) {
        held.push_back(std::make_unique<RawClient>(server().port));
        ASSERT_TRUE(held.back()->connected());
        if (i >= 300)
            held.back()->send("GET /health HTTP/1.1\r\nX-Slow: ");
    }
    for (int i = 0; i < 10; ++i) {
        for (std::size_t s = 300; s < held.size(); ++s)
            held[s]->send("a");
        const Answer a = roundTrip(server().port, get(i % 2 ? feed : "/health"));
        EXPECT_EQ(a.status, 200) << "request " << i;
    }
}

TEST(Front, ConnectionsThatOverstayAreClosed)
{
    const Tided t({"--header-timeout", "1", "--idle-timeout", "2", "--client-connections", "0"});
    RawClient trickling(t.port);
    ASSERT_TRUE(trickling.send("GET /health HTTP/1.1\r\n"));

    // A header byte every 200 ms keeps the connection busy but never ends the headers.
    const auto start = std::chrono::steady_clock::now();
    bool trickleClosed = false;
    for (int i = 0; i < 25 && !trickleClosed; ++i) {
        trickling.send("x", 100ms);
        trickleClosed = trickling.closedWithin(200ms);
    }
    const auto trickleTime = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(trickleClosed);
    EXPECT_GE(trickleTime, 800ms);
    EXPECT_LE(trickleTime, 4s);

    RawClient idle(t.port), kept(t.port);
    ASSERT_TRUE(kept.send(get("/health")));
    ASSERT_EQ(splitAnswers(kept.read(answers(1))).size(), 1u);
    EXPECT_FALSE(idle.closedWithin(1s)); // within the idle timeout
    EXPECT_TRUE(idle.closedWithin(4s));
    EXPECT_TRUE(kept.closedWithin(1s)); // idle since its answer as long as `idle`
}

TEST(Front, ATricklingBodyIsRefusedAtOnceAndItsConnectionClosed)
{
    RawClient c(server().port);
    ASSERT_TRUE(c.send(get("/health", "Content-Length: 1000000000\r\n")));
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    for (int i = 0; i < 30 && !closed; ++i) { // a byte every 100 ms, for 3 s at most
        c.send("x", 100ms);
        closed = c.closedWithin(100ms);
    }
    EXPECT_TRUE(closed);
    EXPECT_LE(std::chrono::steady_clock::now() - start, 2s);
    const auto got = splitAnswers(c.readToClose(0ms));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got.front().status, 413);
}

struct FramingCase
{
    const char *name;
    std::string request;
    int status;
};

class Framing : public ::testing::TestWithParam<FramingCase>
{
};

// A body length that cannot be trusted ends the connection after one answer: whatever
// follows on it cannot be told apart from a body, so a request sent behind it is not served.
TEST_P(Framing, OneAnswerThenTheConnectionCloses)
{
    const auto &p = GetParam();
    RawClient c(server().port);
    ASSERT_TRUE(c.send(p.request + get("/health")));
    const std::string stream = c.readToClose(5s);
    EXPECT_TRUE(c.closedWithin(0ms));
    const auto got = splitAnswers(stream);
    ASSERT_EQ(got.size(), 1u) << stream;
    EXPECT_EQ(got.front().status, p.status) << stream;
    EXPECT_EQ(got.front().head.size() + 2 + got.front().body.size(), stream.size()) << stream;
    EXPECT_EQ(got.front().header("Connection"), "close");
}

INSTANTIATE_TEST_SUITE_P(
    Front, Framing,
    ::testing::Values(
        FramingCase{"NegativeLength", get("/health", "Content-Length: -1\r\n"), 400},
        FramingCase{"MinusZero", get("/health", "Content-Length: -0\r\n"), 400},
        FramingCase{"Letters", get("/health", "Content-Length: 1x\r\n"), 400},
        FramingCase{"Conflicting", get("/health", "Content-Length: 0\r\nContent-Length: 5\r\n"),
                    400},
        FramingCase{"BeyondAnyNumber",
                    get("/health", "Content-Length: " + std::string(30, '9') + "\r\n"), 413},
        FramingCase{"NegativeOnAPost",
                    "POST /health HTTP/1.1\r\nHost: a\r\nContent-Length: -1\r\n\r\n", 400},
        FramingCase{"PostWithABody",
                    "POST /health HTTP/1.1\r\nHost: a\r\nContent-Length: " +
                        std::to_string(get("/health").size()) + "\r\n\r\n",
                    405}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Front, ConnectionsPerClientAreCapped)
{
    const Tided t({"--client-connections", "3"});
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<RawClient>(t.port));
        ASSERT_TRUE(open.back()->send(get("/health")));
        ASSERT_EQ(splitAnswers(open.back()->read(answers(1))).size(), 1u);
    }
    RawClient fourth(t.port);
    fourth.send(get("/health"), 1s);
    EXPECT_TRUE(splitAnswers(fourth.readToClose(3s)).empty());

    open.pop_back();
    // The freed place is taken again once the server has seen the close.
    int status = 0;
    for (int attempt = 0; attempt < 20 && status != 200; ++attempt) {
        std::this_thread::sleep_for(50ms);
        status = roundTrip(t.port, get("/health")).status;
    }
    EXPECT_EQ(status, 200);
}

TEST(Front, SigtermEndsPromptlyWhileClientsHoldConnections)
{
    Tided t({"--threads", "2", "--client-connections", "0"});
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 100; ++i) {
        held.push_back(std::make_unique<RawClient>(t.port));
        if (i % 3 == 0)
            held.back()->send("GET /health HTTP/1.1\r\nX-Slow: a");
        if (i % 3 == 1) // asks for a month and never reads the answer
            held.back()->send(get(feed.substr(0, feed.find("&enddate")) + "&enddate=2027-01-22") +
                              get(feed));
    }
    std::this_thread::sleep_for(300ms);
    const auto start = std::chrono::steady_clock::now();
    kill(t.child.pid, SIGTERM);
    EXPECT_EQ(waitExit(t.child.pid, 2s), 0);
    t.child.pid = -1;
    EXPECT_LE(std::chrono::steady_clock::now() - start, 2s);
}

} // namespace
