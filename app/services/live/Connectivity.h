#pragma once

#include <QElapsedTimer>
#include <QObject>

/**
 * What the reachability probe last said about the internet. Live sources that need it
 * fail at once while it is known to be out, instead of waiting for a timeout; a verdict
 * of "out" holds for a while only, so that a way back in is found without the probe.
 */
class Connectivity final : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Unknown,
        Online,
        Offline
    };

    using QObject::QObject;

    /** How long "offline" is believed without a new probe or answer. */
    static constexpr qint64 kOfflineHoldsMs = 2 * 60 * 1000;

    [[nodiscard]] State state() const { return m_state; }
    /** Offline, as the probe said less than the hold time ago. */
    [[nodiscard]] bool offline() const
    {
        return m_state == State::Offline && !m_since.hasExpired(m_holdMs);
    }
    /** Shortens the hold time (tests). */
    void setOfflineHolds(qint64 ms) { m_holdMs = ms; }
    /** The probe's result, or any live answer that arrived (which proves the way out works). */
    void setReachable(bool reachable)
    {
        const State next = reachable ? State::Online : State::Offline;
        m_since.start();
        if (std::exchange(m_state, next) != next)
            emit changed();
    }

signals:
    void changed();

private:
    State m_state = State::Unknown;
    QElapsedTimer m_since;
    qint64 m_holdMs = kOfflineHoldsMs;
};
