#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>
#include <functional>

/**
 * The current atlas's time bar: the instant the map shows the water at, now by default and
 * up to two days back or ahead, moved in steps of 10, 15, 30 or 60 minutes, by hand or
 * played forward.
 */
class AtlasClock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of the station map")
    Q_PROPERTY(QDateTime instant READ instant NOTIFY instantChanged)
    Q_PROPERTY(int offsetMinutes READ offsetMinutes WRITE setOffsetMinutes NOTIFY instantChanged)
    Q_PROPERTY(int stepMinutes READ stepMinutes WRITE setStepMinutes NOTIFY stepChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(int reachMinutes READ reachMinutes CONSTANT)

public:
    using Now = std::function<QDateTime()>;
    static constexpr int kReachMinutes = 48 * 60;
    static constexpr int kSteps[] = {10, 15, 30, 60};
    /** How long a played step shows before the next. */
    static constexpr int kPlayIntervalMs = 700;

    explicit AtlasClock(Now now = {}, QObject *parent = nullptr);

    /** The instant shown, in UTC, on whole minutes. */
    [[nodiscard]] QDateTime instant() const { return m_origin.addSecs(60LL * m_offset); }
    /** Minutes from the time bar's "now" (when it was last set to now). */
    [[nodiscard]] int offsetMinutes() const { return m_offset; }
    /** Clamped to two days either way and to whole steps. */
    void setOffsetMinutes(int minutes);
    [[nodiscard]] int stepMinutes() const { return m_step; }
    /** One of 10, 15, 30 or 60; anything else leaves the step as it is. */
    void setStepMinutes(int minutes);
    [[nodiscard]] bool isPlaying() const { return m_timer.isActive(); }
    [[nodiscard]] int reachMinutes() const { return kReachMinutes; }

    /** @p steps steps later (earlier when negative); stops at the bar's ends. */
    Q_INVOKABLE void step(int steps);
    /** Forward a step at a time until paused or at the end. */
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    /** Back to now, which also becomes the bar's middle. */
    Q_INVOKABLE void toNow();

signals:
    void instantChanged();
    void stepChanged();
    void playingChanged();

private:
    Now m_now;
    QDateTime m_origin;
    int m_offset = 0;
    int m_step = 30;
    QTimer m_timer;
};
