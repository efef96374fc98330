#pragma once

#include <QDate>
#include <QObject>
#include <QQmlEngine>
#include <functional>
#include <optional>

/**
 * A view's chosen day and its date pop-up (grpDate with the spinner dsDateSelect):
 * opening sets the spinner to the chosen day, each turn of the spinner becomes the
 * chosen day at once, close only hides, go hides and reports chosen().
 */
class DateChoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("part of a view controller")
    /** Whether grpDate shows. */
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    using Clock = std::function<QDate()>;

    using QObject::QObject;

    [[nodiscard]] bool shown() const { return m_shown; }
    [[nodiscard]] const std::optional<QDate> &selectedDate() const { return m_selected; }
    /** The chosen day; today, kept from now on, when there is none yet. */
    QDate dateOrToday();
    /** The chosen day becomes today. */
    void setToday();

    /** butDate: the spinner shows the chosen day, then the pop-up opens. */
    Q_INVOKABLE void showDateSelect();
    /** The user turned dsDateSelect. */
    Q_INVOKABLE void dsDateSelect_changeHandler(int year, int month, int day);
    Q_INVOKABLE void btCloseDate_clickHandler();
    Q_INVOKABLE void btChooseDate_clickHandler();
    /** A swipe: the day @p days after the chosen one is chosen and shown. */
    Q_INVOKABLE void step(int days);

    /** Today in the local calendar; tests fix it with setClock(). */
    [[nodiscard]] static QDate today();
    /** Replaces the clock; empty restores the system's. */
    static void setClock(Clock clock);

signals:
    void shownChanged();
    /** The spinner must show this day. */
    void spinnerSet(int year, int month, int day);
    /** btChooseDate: the chosen day is to be shown. */
    void chosen();

private:
    void setShown(bool shown);

    std::optional<QDate> m_selected;
    bool m_shown = false;
};
