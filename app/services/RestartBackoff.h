#pragma once

#include <QtGlobal>
#include <optional>

/**
 * When to start a server that went down again: after 0.5 s, then twice as long after
 * each further run that ends within a minute, up to 30 s. A run that lasted a minute
 * starts the count over. Times are milliseconds on any steady clock.
 */
class RestartBackoff final
{
public:
    static constexpr qint64 firstDelayMs = 500;
    static constexpr qint64 longestDelayMs = 30000;
    static constexpr qint64 healthyAfterMs = 60000;
    /** Runs in a row that ended early before the server counts as failing. */
    static constexpr int failingAfter = 3;

    /** The server came up at @p nowMs. */
    void up(qint64 nowMs) { m_upSince = nowMs; }
    /** The server went down, or never came up, at @p nowMs: the wait before the next start. */
    [[nodiscard]] qint64 down(qint64 nowMs);
    /** The latest runs in a row all ended early. */
    [[nodiscard]] bool failing() const { return m_earlyEnds >= failingAfter; }

private:
    std::optional<qint64> m_upSince;
    int m_earlyEnds = 0;
};
