/*
 * Keeps a chosen day that may be unset and fills it with today on first need; the spinner changes
 * it silently, while chosen() goes out on confirming or stepping.
 */
#include "views/DateChoice.h"

namespace {
DateChoice::Clock &testClock()
{
    // One clock shared by all DateChoice objects, empty until setClock() fills it.
    static DateChoice::Clock c;
    return c;
}
} // namespace

QDate DateChoice::today()
{
    return testClock() ? testClock()() : QDate::currentDate();
}

void DateChoice::setClock(Clock c)
{
    testClock() = std::move(c);
}

QDate DateChoice::dateOrToday()
{
    if (!m_selected)
        m_selected = today();
    return *m_selected;
}

void DateChoice::setToday()
{
    m_selected = today();
}

void DateChoice::showDateSelect()
{
    const QDate d = dateOrToday();
    emit spinnerSet(d.year(), d.month(), d.day());
    setShown(true);
}

void DateChoice::dsDateSelect_changeHandler(int year, int month, int day)
{
    const QDate d(year, month, day);
    // A spinner passing through 31 February gives an invalid date, and the day chosen before
    // stays.
    if (d.isValid())
        m_selected = d;
}

void DateChoice::btCloseDate_clickHandler()
{
    setShown(false);
}

void DateChoice::btChooseDate_clickHandler()
{
    setShown(false);
    emit chosen();
}

void DateChoice::step(int days)
{
    m_selected = dateOrToday().addDays(days);
    emit chosen();
}

void DateChoice::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}
