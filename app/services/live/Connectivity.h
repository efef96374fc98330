#pragma once

#include <QObject>

/**
 * What the reachability probe last said about the internet. Live sources that need it
 * fail at once while it is known to be out, instead of waiting for a timeout.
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

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool offline() const { return m_state == State::Offline; }
    /** The probe's result, or any live answer that arrived (which proves the way out works). */
    void setReachable(bool reachable)
    {
        const State next = reachable ? State::Online : State::Offline;
        if (std::exchange(m_state, next) != next)
            emit changed();
    }

signals:
    void changed();

private:
    State m_state = State::Unknown;
};
