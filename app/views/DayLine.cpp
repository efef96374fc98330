/*
 * Turns a list of event rows into one line of text for the shown day. For today the caller's own
 * line is taken and the rows are not looked at; for another day up to four extremes are picked
 * from that day's rows, one per kind of event, and joined behind the date. Both results then pass
 * through the same spacing step.
 */
#include "views/DayLine.h"

#include "Formatter.h"
#include "comps/Marluneobj.h"

#include <QStringList>
#include <cmath>
#include <optional>

namespace {

const QString kBetweenPhrases = QStringLiteral(" · ");

/** The extreme row of @p kind: the largest value, or the smallest with @p lowest. */
std::optional<QString> extreme(const QList<const Marluneobj *> &rows, const QString &date,
                               const QString &kind, bool lowest, bool magnitude)
{
    std::optional<double> best;
    QString text;
    for (const Marluneobj *r : rows) {
        if (r->date != date || r->highlow != kind)
            continue;
        bool ok = false;
        // Only the text before the first space is parsed, so "-0.20 ft" gives -0.20; a row whose
        // first word is not a number is passed over.
        double v = r->pred.section(QLatin1Char(' '), 0, 0).toDouble(&ok);
        if (!ok)
            continue;
        // With magnitude, "-4.7 knots" competes as 4.7 and beats "-3.1 knots", while the text
        // returned keeps its sign.
        if (magnitude)
            v = std::abs(v);
        // The comparison is strict, so of equal values the first row in the list wins.
        if (!best || (lowest ? v < *best : v > *best)) {
            best = v;
            text = r->pred;
        }
    }
    return best ? std::optional(text) : std::nullopt;
}

QString range(const QList<const Marluneobj *> &rows, const QDate &day)
{
    const QString date = Formatter::rowDate(day);
    QStringList phrases;
    const auto add = [&](const char *caption, const std::optional<QString> &value) {
        if (value)
            phrases << QLatin1String(caption) + QLatin1Char(' ') + *value;
    };
    add("Lowest", extreme(rows, date, QStringLiteral("Low Tide"), true, false));
    add("Highest", extreme(rows, date, QStringLiteral("High Tide"), false, false));
    add("Strongest flood", extreme(rows, date, QStringLiteral("Max Flood"), false, true));
    add("Strongest ebb", extreme(rows, date, QStringLiteral("Max Ebb"), false, true));
    if (phrases.isEmpty())
        return {};
    phrases.prepend(date);
    return phrases.join(kBetweenPhrases);
}

/** Each phrase's spaces made unbreakable: "in 2 h 9 min" never ends a line at "9". */
QString heldTogether(const QString &line)
{
    // The separator is split out first, so its own spaces stay ordinary and remain the places
    // where the line can wrap.
    QStringList phrases = line.split(kBetweenPhrases);
    for (QString &p : phrases)
        p.replace(QLatin1Char(' '), QChar::Nbsp);
    return phrases.join(kBetweenPhrases);
}

} // namespace

QString dayLine(const QList<const Marluneobj *> &rows, const QDate &day, const QDate &today,
                const QString &nowLine)
{
    return heldTogether(day == today ? nowLine : range(rows, day));
}
