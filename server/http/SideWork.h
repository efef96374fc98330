#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace marlune::tide {

/**
 * A few threads, shared by every request, that take independent parts of a long request off
 * its own thread so that they run side by side (a month's sun and moon while its tides are
 * found). Short requests do not use them: handing work over costs a few microseconds.
 */
class SideWork final
{
public:
    explicit SideWork(int threads);
    ~SideWork();
    SideWork(const SideWork &) = delete;
    SideWork &operator=(const SideWork &) = delete;

    /** The process's helpers, started on first use. */
    static SideWork &shared();

    /** Runs `job` on a helper; the future is ready (or holds its exception) once it has run. */
    [[nodiscard]] std::future<void> post(std::function<void()> job);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace marlune::tide
