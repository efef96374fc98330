#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace marlune::tide {

/**
 * A few threads, shared by every request, that take independent parts of a long request off
 * its own thread so that they run side by side (a month's sun and moon while its tides are
 * found). Short requests do not use them: handing work over costs a few microseconds.
 *
 * A helper that has just finished keeps looking for work for a moment before it sleeps, and
 * so does a request waiting for its part: waking a sleeping thread takes as long as a part
 * of a month's work, and requests come in runs. A part that no helper has taken by the time
 * its request waits for it is run by the request itself, so that busy helpers never hold a
 * request up.
 */
class SideWork final
{
    struct Task;

public:
    explicit SideWork(int threads);
    ~SideWork();
    SideWork(const SideWork &) = delete;
    SideWork &operator=(const SideWork &) = delete;

    /** The process's helpers, started on first use. */
    static SideWork &shared();

    /** A part handed over: wait() returns once it has run (here, if no helper has taken it
     *  yet), or throws what it threw. */
    class Part
    {
    public:
        Part(Part &&) noexcept = default;
        Part &operator=(Part &&) = delete;
        /** Waits for a part nobody waited for: its job may use the poster's locals. */
        ~Part();
        void wait();

    private:
        friend class SideWork;
        explicit Part(std::shared_ptr<Task> task) : task_(std::move(task)) {}
        std::shared_ptr<Task> task_;
        bool waited_ = false;
    };

    /** Runs `job` on a helper. */
    [[nodiscard]] Part post(std::function<void()> job);

    /** How long a thread looks for work, or for its part to be done, before it sleeps. */
    static constexpr std::chrono::microseconds keenFor{1000};

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Task>> jobs_;
    std::atomic<std::size_t> queued_{0}; // jobs_.size(), for looking without the lock
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace marlune::tide
