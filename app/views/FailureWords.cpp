/*
 * Supplies the fixed English sentences for feed faults, an unreadable station list and finished
 * storage repairs. The first two are plain lookups; the repair text is put together from whichever
 * parts of the result are present, with counts worded in singular or plural.
 */
#include "views/FailureWords.h"

#include "comps/StorageRepair.h"

#include <QStringList>

QString FailureWords::feed(FeedFault fault)
{
    switch (fault) {
    case FeedFault::NoServer:
        return QStringLiteral("The tide server is not running. Marlune keeps trying to start it.");
    case FeedFault::NoAnswer:
        return QStringLiteral("The tide server did not answer.");
    case FeedFault::UnknownStation:
        return QStringLiteral("This station is not known to the tide server.");
    case FeedFault::Refused:
        return QStringLiteral("The tide server has no predictions for this day.");
    case FeedFault::ServerError:
        return QStringLiteral("The tide server failed while working out this station.");
    case FeedFault::Unreadable:
        return QStringLiteral("The tide server's answer could not be read.");
    }
    // Reached only by a value outside the listed enumerators, which gets the same words as
    // NoAnswer. Without a default label, compilers can warn when a new enumerator has no case.
    return QStringLiteral("The tide server did not answer.");
}

QString FailureWords::catalogue()
{
    return QStringLiteral("The station list could not be read.");
}

namespace {

QString count(int n, const char *one, const char *many)
{
    // Only exactly 1 takes the singular: "1 setting", but "0 settings".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString FailureWords::repairs(const StorageRepairs &done)
{
    QStringList said;
    if (done.prefs) {
        said << QStringLiteral("Your settings file was damaged and has been made again (%1 kept).")
                    .arg(count(done.prefs->kept, "setting", "settings"));
    }
    if (const auto &c = done.catalogue) {
        QString text = QStringLiteral("The station list was damaged and has been restored");
        // The order matters: when favourites could not be read, no counts are given at all, even
        // if some are set. Otherwise 3 kept and 1 lost reads "(3 favourites kept, 1 no longer
        // listed)."
        if (c->favouritesUnreadable)
            text += QStringLiteral("; your favourites could not be read back.");
        else if (c->lost > 0)
            text += QStringLiteral(" (%1 kept, %2 no longer listed).")
                        .arg(count(c->kept, "favourite", "favourites"))
                        .arg(c->lost);
        else
            text += QStringLiteral(" (%1 kept).").arg(count(c->kept, "favourite", "favourites"));
        said << text;
    }
    // Each part is a full sentence, so a space is enough between them; with no repairs the list is
    // empty and so is the result.
    return said.join(QLatin1Char(' '));
}
