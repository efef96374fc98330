#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Marluneobj;

/**
 * The line above the events. On today's view it is the now line; on another day it is that
 * day's range from its rows: "12/26 · Lowest -0.20 ft · Highest 7.23 ft", or for a current
 * "12/26 · Strongest flood 3.3 knots · Strongest ebb -4.7 knots". Empty when there is
 * nothing to say. Either way the words of a phrase hold together, so that a narrow screen
 * wraps the line only between phrases.
 */
[[nodiscard]] QString dayLine(const QList<const Marluneobj *> &rows, const QDate &day,
                              const QDate &today, const QString &nowLine);
