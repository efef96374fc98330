#pragma once

#include <csignal>
#include <sys/resource.h>

/**
 * While it lives, no file of this process can grow (RLIMIT_FSIZE of 0): every write to
 * storage fails as on a full disk, even for root, whom read-only files do not stop.
 */
class FailingWrites final
{
public:
    FailingWrites()
    {
        std::signal(SIGXFSZ, SIG_IGN); // a failed write, not the end of the test
        getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit none{0, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FailingWrites() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FailingWrites(const FailingWrites &) = delete;
    FailingWrites &operator=(const FailingWrites &) = delete;

private:
    rlimit m_saved{};
};
