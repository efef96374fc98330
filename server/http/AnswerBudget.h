#pragma once

#include <atomic>
#include <cstddef>

namespace marlune::tide {

/**
 * The bytes that finished answers hold all together while their clients read them. An answer
 * that would take the total past the limit is not kept: the front refuses it (503), so many
 * slow readers cost a bounded amount of memory however many addresses they come from. The
 * last eighth of the limit is kept for small answers, so that a flood of long downloads
 * leaves the ordinary requests served. Safe from many threads.
 */
class AnswerBudget final
{
public:
    /** An answer of at most this many bytes is small. */
    static constexpr std::size_t smallAnswer = 64 * 1024;

    explicit AnswerBudget(std::size_t limit) : limit_(limit) {}

    /** Holds `bytes` for one answer; false, holding nothing, when they do not fit. */
    [[nodiscard]] bool take(std::size_t bytes);
    /** Gives back what take() held for an answer that has gone. */
    void give(std::size_t bytes);

    [[nodiscard]] std::size_t held() const { return held_.load(std::memory_order_relaxed); }
    [[nodiscard]] std::size_t limit() const { return limit_; }
    /** The bytes given back since the last call. */
    [[nodiscard]] std::size_t drainGiven() { return given_.exchange(0); }

private:
    std::size_t limit_;
    std::atomic<std::size_t> held_{0};
    std::atomic<std::size_t> given_{0};
};

} // namespace marlune::tide
