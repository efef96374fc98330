/*
 * Keeps one atomic count of held bytes, raised by take() and lowered by give(), with no lock.
 */
#include "http/AnswerBudget.h"

namespace marlune::tide {

bool AnswerBudget::take(std::size_t bytes)
{
    const std::size_t ceiling = bytes <= smallAnswer ? limit_ : limit_ - limit_ / 8;
    std::size_t now = held_.load(std::memory_order_relaxed);
    do {
        // Testing bytes alone first keeps the unsigned subtraction from wrapping; a failed
        // exchange reloads now, so the test runs again.
        if (bytes > ceiling || now > ceiling - bytes)
            return false;
    } while (!held_.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
    return true;
}

void AnswerBudget::give(std::size_t bytes)
{
    held_.fetch_sub(bytes, std::memory_order_relaxed);
    given_.fetch_add(bytes, std::memory_order_relaxed);
}

} // namespace marlune::tide
