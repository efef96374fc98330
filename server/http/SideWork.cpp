#include "http/SideWork.h"

namespace marlune::tide {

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
    // Two helpers: a request hands over at most its sky, so more would only wait.
    static SideWork helpers(2);
    return helpers;
}

std::future<void> SideWork::post(std::function<void()> job)
{
    std::packaged_task<void()> task(std::move(job));
    std::future<void> done = task.get_future();
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(task));
    }
    wake_.notify_one();
    return done;
}

void SideWork::serve()
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return; // stopping, with nothing left to run
            task = std::move(jobs_.front());
            jobs_.pop_front();
        }
        task();
    }
}

} // namespace marlune::tide
