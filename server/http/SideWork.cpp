#include "http/SideWork.h"

namespace marlune::tide {

struct SideWork::Task
{
    std::function<void()> job;
    std::exception_ptr error;
    std::atomic<bool> claimed{false}; // taken by a helper, or by the request itself
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::condition_variable finished;

    /** Runs the job unless someone else has taken it. */
    void runOnce()
    {
        if (claimed.exchange(true, std::memory_order_acq_rel))
            return;
        try {
            job();
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex);
            done.store(true, std::memory_order_release);
        }
        finished.notify_one();
    }
};

namespace {

/** Gives the processor away until `ready` or until keenFor has passed; true when ready. */
template <typename Ready> bool keenly(Ready ready)
{
    const auto until = std::chrono::steady_clock::now() + SideWork::keenFor;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

SideWork::SideWork(int threads)
{
    for (int i = 0; i < threads; ++i)
        threads_.emplace_back([this] { serve(); });
}

SideWork::~SideWork()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

SideWork &SideWork::shared()
{
    // Two helpers: a request hands over at most its sky, so two long requests at once both get one.
    static SideWork helpers(2);
    return helpers;
}

SideWork::Part::~Part()
{
    if (task_ && !waited_) {
        try {
            wait();
        } catch (...) { // the poster is unwinding already, or chose not to look
        }
    }
}

void SideWork::Part::wait()
{
    Task &t = *task_;
    // A part no helper has reached yet, all of them busy with other requests' parts, is run
    // here rather than waited for.
    t.runOnce();
    const auto done = [&t] { return t.done.load(std::memory_order_acquire); };
    if (!keenly(done)) {
        std::unique_lock lock(t.mutex);
        t.finished.wait(lock, done);
    }
    waited_ = true;
    if (t.error)
        std::rethrow_exception(t.error);
}

SideWork::Part SideWork::post(std::function<void()> job)
{
    auto task = std::make_shared<Task>();
    task->job = std::move(job);
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(task);
        queued_.store(jobs_.size(), std::memory_order_relaxed);
    }
    wake_.notify_one();
    return Part(std::move(task));
}

void SideWork::serve()
{
    for (;;) {
        (void)keenly([this] { return queued_.load(std::memory_order_relaxed) > 0; });
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return; // stopping, with nothing left to run
            task = std::move(jobs_.front());
            jobs_.pop_front();
            queued_.store(jobs_.size(), std::memory_order_relaxed);
        }
        task->runOnce();
    }
}

} // namespace marlune::tide
