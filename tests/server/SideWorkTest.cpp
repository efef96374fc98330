// Parts of a request handed to the shared helpers: run once each, their failures carried back,
// and picked up as well by helpers that have gone to sleep as by keen ones.
#include "http/SideWork.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace marlune::tide {
namespace {

TEST(SideWork, RunsEveryPartOnceAndCarriesFailuresBack)
{
    SideWork helpers(2);
    std::atomic<int> runs{0};
    std::vector<SideWork::Part> parts;
    for (int i = 0; i < 50; ++i)
        parts.push_back(helpers.post([&runs] { ++runs; }));
    SideWork::Part failing = helpers.post([] { throw std::runtime_error("no ephemeris"); });
    for (SideWork::Part &p : parts)
        p.wait();
    EXPECT_EQ(runs.load(), 50);
    EXPECT_THROW(failing.wait(), std::runtime_error);
}

TEST(SideWork, SleepingHelpersWakeForWork)
{
    SideWork helpers(1);
    for (int round = 0; round < 3; ++round) {
        // Long enough for the helper, and for the waiter below, to stop looking and sleep.
        std::this_thread::sleep_for(4 * SideWork::keenFor);
        bool ran = false;
        SideWork::Part p = helpers.post([&ran] {
            std::this_thread::sleep_for(2 * SideWork::keenFor);
            ran = true;
        });
        p.wait();
        EXPECT_TRUE(ran);
    }
}

TEST(SideWork, APartNoHelperHasTakenRunsOnTheWaitingThread)
{
    SideWork helpers(1);
    std::atomic<bool> release{false};
    // The only helper is held by another request's part (for at most a few seconds).
    SideWork::Part holding = helpers.post([&release] {
        for (int i = 0; i < 5000 && !release.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::thread::id ranOn;
    bool releasedBefore = true;
    SideWork::Part mine = helpers.post([&] {
        ranOn = std::this_thread::get_id();
        releasedBefore = release.load();
    });
    mine.wait();
    release = true;
    holding.wait();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(releasedBefore);
}

} // namespace
} // namespace marlune::tide
