#pragma once

#include "support/TestApp.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTest>

class TideStation;

/** One event of a prediction answer. */
struct FeedEvent
{
    QString date;
    QString time;
    QString pred;
    QString highlow;
};

/** A prediction answer of @p events for @p station. */
[[nodiscard]] QByteArray feedXml(const QString &station, const QList<FeedEvent> &events);

/** A station record as a station list hands it on; owned by the caller. */
[[nodiscard]] TideStation *makeStation(const QString &description, bool favourite = false);

/** Pushes the detail view for @p station and waits for it. */
[[nodiscard]] bool openDetail(TestApp &t, TideStation *station);

/** Turns the date spinner to a day, as the user's turns would report it. */
void turnSpinner(const TestApp &t, const QDate &day);

/** The day the spinner shows. */
[[nodiscard]] QDate spinnerDay(const TestApp &t);

/** The visible text of the item named @p objectName. */
[[nodiscard]] QString textOf(const TestApp &t, const QString &objectName);

/** Scrolls the list @p listName to @p row and taps that row. */
[[nodiscard]] bool tapRow(const TestApp &t, const QString &listName, int row);

/** The row of @p list whose record has @p field equal to @p value, or -1. */
[[nodiscard]] int rowOf(const class ObservableList *list, const char *field, const QString &value);
