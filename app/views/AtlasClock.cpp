/*
 * Holds the shown instant as an origin on a whole minute plus an offset in minutes. Dragging,
 * stepping, playing and a change of step size all end in setOffsetMinutes(), which rounds and
 * clamps the offset; toNow() resets both parts.
 */
#include "views/AtlasClock.h"

#include <algorithm>

AtlasClock::AtlasClock(Now now, QObject *parent)
    : QObject(parent),
      m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
{
    m_timer.setInterval(kPlayIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        step(1);
        if (m_offset >= kReachMinutes)
            pause();
    });
    toNow();
}

void AtlasClock::setOffsetMinutes(int minutes)
{
    // Whole steps from now, so that played and dragged instants are the same ones.
    const int stepped = minutes >= 0 ? minutes / m_step * m_step : -(-minutes / m_step * m_step);
    // Rounding goes toward zero: with a step of 30, 100 gives 90 and -100 gives -90.
    const int clamped = std::clamp(stepped, -kReachMinutes, kReachMinutes);
    if (clamped == m_offset)
        return;
    m_offset = clamped;
    emit instantChanged();
}

void AtlasClock::setStepMinutes(int minutes)
{
    if (minutes == m_step ||
        std::find(std::begin(kSteps), std::end(kSteps), minutes) == std::end(kSteps))
        return;
    m_step = minutes;
    emit stepChanged();
    // The old offset may not fit the new step: 45 becomes 30 when the step goes from 15 to 30.
    setOffsetMinutes(m_offset);
}

void AtlasClock::step(int steps)
{
    setOffsetMinutes(m_offset + steps * m_step);
}

void AtlasClock::play()
{
    if (m_timer.isActive() || m_offset >= kReachMinutes)
        return;
    m_timer.start();
    emit playingChanged();
}

void AtlasClock::pause()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    emit playingChanged();
}

void AtlasClock::toNow()
{
    QDateTime now = m_now().toUTC();
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    const bool moved = now != m_origin || m_offset != 0;
    m_origin = now;
    m_offset = 0;
    if (moved)
        emit instantChanged();
}
