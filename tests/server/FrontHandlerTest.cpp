// The HTTP front in this process with handlers of the test's own: what it does when an
// answer cannot be made, when answers for slow readers would take too much memory, and with
// a reader that never finishes. Loopback only; every wait is bounded.
#include "TidedChild.h"
#include "app/HttpFront.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

using namespace marlune::tide;
using namespace marlune::tide::test;
using namespace std::chrono_literals;

std::string get(const std::string &target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

constexpr std::size_t bigAnswer = 4u << 20;

/** "/big" is a long answer, "/throw" and "/oom" fail, anything else is "ok". */
Response answer(const Request &r)
{
    if (r.target == "/throw")
        throw std::runtime_error("no such tide");
    if (r.target == "/oom")
        throw std::bad_alloc();
    if (r.target == "/int")
        throw 42;
    Response ok;
    ok.body = r.target == "/big" ? std::string(bigAnswer, 'x') : "ok\n";
    return ok;
}

/** A front on a free loopback port with `settings`, stopped when it goes. */
struct Front
{
    HttpFront front;
    int port;

    explicit Front(FrontSettings settings) : front(answer, settings)
    {
        std::string error;
        port = front.start("127.0.0.1", 0, error);
        EXPECT_GT(port, 0) << error;
    }
    ~Front() { front.stop(0ms); }
};

int statusOf(RawClient &c, const std::string &target)
{
    c.send(get(target));
    const auto got = splitAnswers(c.read(answers(1)));
    return got.empty() ? 0 : got.front().status;
}

TEST(FrontHandler, WhatAnAnswerThrowsIsA500AndTheServerGoesOn)
{
    Front f({});
    for (const char *target : {"/throw", "/oom", "/int"}) {
        RawClient c(f.port);
        ASSERT_TRUE(c.send(get(target) + get("/health"))); // the connection goes on too
        const auto got = splitAnswers(c.read(answers(2)));
        ASSERT_EQ(got.size(), 2u) << target;
        EXPECT_EQ(got[0].status, 500) << target;
        EXPECT_EQ(got[0].header("Cache-Control"), "no-store");
        EXPECT_EQ(got[1].status, 200) << "after " << target;
    }
}

TEST(FrontHandler, AnswersHeldForSlowReadersStayWithinTheirMemory)
{
    // 32 MiB: seven answers of 4 MiB fit in the seven eighths that long answers may use.
    FrontSettings settings;
    settings.answerMemory = 32u << 20;
    Front f(settings);
    std::vector<std::unique_ptr<RawClient>> readers;
    std::vector<int> statuses;
    for (int i = 0; i < 10; ++i) {
        // A reader with a small window takes the head and leaves the rest waiting.
        readers.push_back(std::make_unique<RawClient>(f.port, 4096));
        ASSERT_TRUE(readers.back()->send(get("/big")));
        const std::string head = readers.back()->read(
            [](const std::string &s) { return s.find("\r\n\r\n") != std::string::npos; });
        statuses.push_back(std::atoi(head.c_str() + 9));
        if (statuses.back() == 503) {
            EXPECT_NE(head.find("\r\nRetry-After: "), std::string::npos) << head;
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200, 200, 200, 200, 503, 503, 503}));

    // Small answers still have room beside them.
    RawClient small(f.port);
    EXPECT_EQ(statusOf(small, "/health"), 200);

    // Once the readers go, so does what they held.
    readers.clear();
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        std::this_thread::sleep_for(20ms);
        RawClient again(f.port, 4096);
        again.send(get("/big"));
        const auto got = again.read(
            [](const std::string &s) { return s.find("\r\n\r\n") != std::string::npos; });
        status = std::atoi(got.c_str() + 9);
    }
    EXPECT_EQ(status, 200);
}

TEST(FrontHandler, AReaderThatNeverFinishesIsClosedAfterTheSendTimeout)
{
    FrontSettings settings;
    settings.sendTimeout = 1s;
    Front f(settings);
    RawClient reader(f.port, 4096);
    ASSERT_TRUE(reader.send(get("/big")));
    std::this_thread::sleep_for(2500ms); // reads nothing past what the window holds
    const std::string got = reader.readToClose(5s);
    EXPECT_TRUE(reader.closedWithin(0ms));
    EXPECT_LT(got.size(), bigAnswer); // the answer was cut, not waited out
}

} // namespace
