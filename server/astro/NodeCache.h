#pragma once

#include <array>
#include <atomic>
#include <cmath>

namespace marlune::astro {

/**
 * A function of time at the nodes of a fixed grid, computed once per process and shared by
 * every request and thread: blocks of nodes are filled on first use and published with one
 * atomic store, never changed or freed after (a few MB for 1600 to 2200). `at` gives the
 * value at the node nearest to an instant, or computes it there outside those years.
 */
template <auto compute, int spacingSeconds> class NodeCache
{
public:
    using Value = decltype(compute(0.0));

    static Value at(double unixSeconds)
    {
        const auto node = static_cast<long long>(std::llround(unixSeconds / spacingSeconds));
        const long long index = node - firstNode;
        if (index < 0 || index >= kBlocks * kBlockSize)
            return compute(unixSeconds);
        std::atomic<const Block *> &slot = blocks()[static_cast<std::size_t>(index / kBlockSize)];
        const Block *block = slot.load(std::memory_order_acquire);
        if (!block) {
            auto *fresh = new Block;
            const long long first = index / kBlockSize * kBlockSize + firstNode;
            for (int i = 0; i < kBlockSize; ++i)
                (*fresh)[static_cast<std::size_t>(i)] =
                    compute(static_cast<double>((first + i) * spacingSeconds));
            const Block *expected = nullptr;
            if (slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel))
                block = fresh;
            else {
                delete fresh; // another thread was first
                block = expected;
            }
        }
        return (*block)[static_cast<std::size_t>(index % kBlockSize)];
    }

private:
    static constexpr int kBlockSize = 64;
    using Block = std::array<Value, kBlockSize>;
    static constexpr long long kFirstUnix = -11676096000; // 1600-01-01
    static constexpr long long kLastUnix = 7258118400;    // 2200-01-01
    static constexpr long long firstNode = kFirstUnix / spacingSeconds;
    static constexpr long long kBlocks = (kLastUnix - kFirstUnix) / spacingSeconds / kBlockSize + 1;

    static std::array<std::atomic<const Block *>, kBlocks> &blocks()
    {
        static std::array<std::atomic<const Block *>, kBlocks> all{};
        return all;
    }
};

} // namespace marlune::astro
