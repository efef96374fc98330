#include "StationName.h"

#include <QStringList>

namespace {

const QString kSeparator = QStringLiteral(", ");

/**
 * A part that places the one before it more closely: "0.46 Nm E of", "off",
 * "south end (midstream)", "(Depth 41ft)". It starts with a digit, a small letter or a
 * bracket, or ends in " of".
 */
bool qualifies(const QString &part)
{
    if (part.isEmpty())
        return false;
    const QChar first = part.front();
    return first.isDigit() || first.isLower() || first == QLatin1Char('(') ||
           part.endsWith(QLatin1String(" of"));
}

/** How many leading parts make the place. */
qsizetype placeParts(const QStringList &parts)
{
    qsizetype n = 1;
    // The last part is the state (and kind); it never belongs to the place.
    while (n < parts.size() - 1 && qualifies(parts[n]))
        ++n;
    return n;
}

} // namespace

QString StationName::place(const QString &name)
{
    const QStringList parts = name.split(kSeparator);
    return parts.mid(0, placeParts(parts)).join(kSeparator);
}

QString StationName::setting(const QString &name, const QString &state)
{
    QStringList parts = name.split(kSeparator);
    parts = parts.mid(placeParts(parts));
    if (parts.isEmpty() || state.isEmpty())
        return parts.join(kSeparator);
    QString last = parts.takeLast();
    // "New York", "New York Current", "New York Current (bin 6)": the bin tells it apart.
    const QString kind = QStringLiteral(" Current");
    if (last == state)
        last.clear();
    else if (last.startsWith(state + kind))
        last = last.mid(state.size() + kind.size()).trimmed();
    if (last.startsWith(QLatin1Char('(')) && !parts.isEmpty())
        parts.last() += QLatin1Char(' ') + last;
    else if (!last.isEmpty())
        parts.append(last);
    return parts.join(kSeparator);
}
