/*
 * Converts one server item into a row the detail list can show. The date text is normalised first,
 * then the event's kind is looked up in a small table that supplies the icon and says whether the
 * kind's name takes the place of the value. A kind missing from the table still gives a row, with
 * a blank icon.
 */
#include "views/DetailRows.h"

#include "Formatter.h"
#include "comps/Marluneobj.h"
#include "valueObjects/Item.h"

#include <QDate>
#include <QDateTime>

namespace {

struct EventKind
{
    const char *highlow;
    const char *icon;
    /** Sun and moon events show their name instead of the server's value. */
    bool named;
};

const EventKind kKinds[] = {
    {"High Tide", "up.png", false}, {"Low Tide", "Down.png", false}, {"Sunrise", "sr.png", true},
    {"Sunset", "ss.png", true},     {"Moonrise", "mr.png", true},    {"Moonset", "ms.png", true},
};

const char *const kBlankIcon = "blank.png";

QDate readDate(const QString &text)
{
    const QString t = text.trimmed();
    // Each pattern must match the whole text, so a date with a time fails both and is left to the
    // ISO reader below. The slash form is month first: "3/4/2026" is March 4.
    for (const QString &pattern : {QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy")}) {
        if (const QDate d = QDate::fromString(t, pattern); d.isValid())
            return d;
    }
    if (const QDateTime dt = QDateTime::fromString(t, Qt::ISODate); dt.isValid())
        return dt.date();
    // Text that no format fits ends here as an invalid date.
    return QDateTime::fromString(t, Qt::RFC2822Date).date();
}

} // namespace

QString rowDate(const QString &text)
{
    return Formatter::rowDate(readDate(text));
}

Marluneobj *makeRow(const Item &item)
{
    // Created without a parent, so the caller has to see to its lifetime.
    auto *row = new Marluneobj;
    row->date = rowDate(item.text(Item::date));
    row->highlow = item.text(Item::highlow);
    row->pred = item.text(Item::pred);
    row->station = item.text(Item::station);
    row->time = item.text(Item::time);
    // The match is exact and case-sensitive.
    const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const EventKind &k) {
        return row->highlow == QLatin1String(k.highlow);
    });
    if (kind == std::end(kKinds)) {
        row->MenuIcon = QLatin1String(kBlankIcon);
        row->MenuString = row->highlow;
        return row;
    }
    row->MenuIcon = QLatin1String(kind->icon);
    // Runs after the lookup because it overwrites the value read from the item: a "Sunrise" row
    // then has "Sunrise" as its pred.
    if (kind->named)
        row->pred = row->highlow;
    return row;
}
