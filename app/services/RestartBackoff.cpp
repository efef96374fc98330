/*
 * Computes restart delays that double with each early end.
 */
#include "services/RestartBackoff.h"

#include <algorithm>

qint64 RestartBackoff::down(qint64 nowMs)
{
    if (m_upSince && nowMs - *m_upSince >= healthyAfterMs)
        m_earlyEnds = 0;
    m_upSince.reset();
    ++m_earlyEnds;
    // Doubling stops well before it could overflow.
    const int doublings = std::min(m_earlyEnds - 1, 16);
    // Successive early ends give 500, 1000, 2000, 4000, 8000, 16000 and then 30000 ms, the seventh
    // being cut from 32000.
    return std::min(firstDelayMs << doublings, longestDelayMs);
}
