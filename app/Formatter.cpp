/*
 * Builds the user's English text from plain values, keeping no state between calls. Larger texts
 * are put together from smaller ones, so a change to distance(), dateLabel(), serverDay() or
 * storageProblem() also shows in the methods that call them. NaN, the no-distance value or an
 * empty optional text selects another wording instead of being printed.
 */
#include "Formatter.h"

#include "Util.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

/** |@p degrees| with @p decimals and its hemisphere letter. */
QString hemisphere(double degrees, char positive, char negative, int decimals)
{
    // The sign is shown by the letter alone: -80.2201 with 'E', 'W' and three decimals gives
    // "80.220° W". Zero takes the positive letter.
    return QStringLiteral("%1° %2")
        .arg(QString::number(std::abs(degrees), 'f', decimals))
        .arg(QLatin1Char(degrees < 0 ? negative : positive));
}

QString coordinates(double lat, double lon, int decimals = 3)
{
    return hemisphere(lat, 'N', 'S', decimals) + QStringLiteral(", ") +
           hemisphere(lon, 'E', 'W', decimals);
}

QString count(int n, const char *one, const char *many)
{
    // Only 1 takes the singular, so 0 gives "0 favourites".
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString Formatter::distance(int miles)
{
    return miles == kNoDistance ? QStringLiteral("—")
                                : QString::number(miles) + QStringLiteral(" mi");
}

QString Formatter::distance(int miles, double metres, double bearing, const QString &unit)
{
    // Tested before any arithmetic: 10000 is a marker, not a length, and would otherwise be
    // converted and shown as a real distance. The bearing is dropped with it.
    if (miles == kNoDistance)
        return distance(miles);
    constexpr double kMetresPerNauticalMile = 1852, kMetresPerKilometre = 1000;
    constexpr double kMetresPerMile = 1609.344;
    if (std::isnan(metres)) // no convergence: the whole miles are as near as is known
        metres = miles * kMetresPerMile;
    // The kilometre divisor also stands for unknown units, but is not used for them: they print
    // the whole miles as passed. With 10 miles, NaN metres and "nm", 16093.44 / 1852 = 8.69 gives
    // "9 nm".
    const double per = unit == u"nm" ? kMetresPerNauticalMile : kMetresPerKilometre;
    const QString shown = unit == u"nm" || unit == u"km"
                              ? QStringLiteral("%1 %2").arg(std::lround(metres / per)).arg(unit)
                              : distance(miles);
    return std::isnan(bearing) ? shown : shown + u' ' + Formatter::bearing(bearing);
}

QString Formatter::distanceFrom(int miles, const QString &lat, const QString &lon, double userLat,
                                double userLon, const QString &unit)
{
    // The argument order matters for the bearing: user first and station second gives the
    // direction from the user to the station; swapped, it would point back.
    const double stationLat = Util::parseDeg(lat), stationLon = Util::parseDeg(lon);
    return distance(miles, Util::distVincenty(userLat, userLon, stationLat, stationLon),
                    Util::initialBearing(userLat, userLon, stationLat, stationLon), unit);
}

QString Formatter::length(double metres, const QString &unit)
{
    const bool known = unit == u"nm" || unit == u"km";
    // The divisor and the label must fall back to miles together. Decimals are chosen before
    // rounding: 15000 m in miles is 9.32 and shows "9.3 mi", while 18450 m in "nm" is 9.96, still
    // under ten, and shows "10.0 nm".
    const double value = metres / (unit == u"nm" ? 1852.0 : unit == u"km" ? 1000.0 : 1609.344);
    return QString::number(value, 'f', value < 10 ? 1 : 0) + u' ' +
           (known ? unit : QStringLiteral("mi"));
}

QString Formatter::bearing(double degrees)
{
    // Rounding comes before the wrap: 359.6 rounds to 360 and becomes "000°". The remainder keeps
    // its sign, so a negative bearing is not brought into range here, and NaN must be kept out by
    // the caller, as distance() does.
    const long whole = std::lround(degrees) % 360;
    return QStringLiteral("%1°").arg(whole, 3, 10, QLatin1Char('0'));
}

QString Formatter::position(int kind, double lat, double lon, bool lookingForFix,
                            const QString &near)
{
    const QString looking = lookingForFix ? QStringLiteral(" (looking for a GPS fix)") : QString();
    const bool known = !std::isnan(lat) && !std::isnan(lon);
    const auto coordinates = [&near](double lat, double lon) {
        return near.isEmpty()
                   ? ::coordinates(lat, lon)
                   : near + QStringLiteral(" (") + ::coordinates(lat, lon, 2) + QStringLiteral(")");
    };
    // NaN in either coordinate overrides the kind, so no case prints it; even Default then ends in
    // the last branch. That branch also takes numbers outside the enum, since the kind arrives as
    // a plain int.
    switch (known ? kind : Locator::Unknown) {
    case Locator::Fix:
        return QStringLiteral("Your position: ") + coordinates(lat, lon);
    case Locator::LastKnown:
        return QStringLiteral("Last known position: ") + coordinates(lat, lon) + looking;
    case Locator::Default:
        return QStringLiteral("Position unknown: distances from Miami, Florida (default)") +
               looking;
    case Locator::HandSet:
        return QStringLiteral("Position set by hand: ") + coordinates(lat, lon);
    default:
        return lookingForFix ? QStringLiteral("Looking for your position…")
                             : QStringLiteral("Position unknown: stations are listed by name. "
                                              "Set a position from a station's page.");
    }
}

QString Formatter::rowDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd")) : QString();
}

QString Formatter::dateLabel(const QDate &date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("ddd, MM/dd/yyyy"));
}

QString Formatter::moonPhase(const QString &phase, int litPercent)
{
    return QStringLiteral("%1, %2 % lit").arg(phase).arg(litPercent);
}

QString Formatter::moonPhaseDate(const QString &phase, const QDateTime &when, bool clock24)
{
    // To the nearest minute, as published tables give the phases.
    const QDateTime minute = when.addSecs(30);
    const QString time =
        QLocale(QLocale::English)
            .toString(minute.time(), clock24 ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    // Day and time both come from the shifted moment: 23:59:40 becomes 00:00 and must carry the
    // next day's date. 01:27:30 becomes 01:28, while 01:27:29 stays 01:27.
    return QStringLiteral("%1: %2, %3").arg(phase, dateLabel(minute.date()), time);
}

QString Formatter::datumName(const QString &datum)
{
    static const QHash<QString, QString> names{
        {"MLLW", "Mean Lower Low Water"},   {"MSL", "Mean Sea Level"},
        {"MHHW", "Mean Higher High Water"}, {"MHW", "Mean High Water"},
        {"MLW", "Mean Low Water"},          {"MTL", "Mean Tide Level"}};
    return names.value(datum, datum);
}

QString Formatter::heightsNote(bool current, const QString &units, const QString &datum,
                               const QString &lacking)
{
    if (current)
        return QStringLiteral("Speeds in knots, flood positive");
    QString note = QStringLiteral("Heights in %1 above %2")
                       .arg(units == u"m" ? QStringLiteral("metres") : QStringLiteral("feet"),
                            datumName(datum));
    if (!lacking.isEmpty())
        note += QStringLiteral(" (%1 is not known here)").arg(lacking);
    return note;
}

QString Formatter::serverDay(const QDate &date)
{
    // fileStem() uses this form too, so a change made for the server also changes the names of
    // saved files.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Formatter::placeStem(const QString &station)
{
    // A run of other characters becomes one hyphen, and none is put at the start: "St. Mary's
    // River, Florida" gives "St-Mary-s-River". Letters outside ASCII count as letters and are
    // kept.
    QString stem;
    for (const QChar c : station) {
        if (c == u',')
            break;
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(u'-'))
            stem += u'-';
    }
    // A name such as "Key West (inner), Florida" leaves the loop as "Key-West-inner-", because the
    // bracket before the comma added a hyphen.
    while (stem.endsWith(u'-'))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("tides") : stem;
}

QString Formatter::fileStem(const QString &station, const QDate &first, int days)
{
    const QString span = days == 7 ? QStringLiteral("week") : QStringLiteral("%1-days").arg(days);
    return placeStem(station) + u'-' + serverDay(first) + u'-' + span;
}

QString Formatter::feedFault(FeedFault fault)
{
    // There is no default label, so a compiler with switch warnings can point out an enumerator
    // added without a text. The return after the switch serves values outside the enum.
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
    return QStringLiteral("The tide server did not answer.");
}

QString Formatter::catalogueFault()
{
    return QStringLiteral("The station list could not be read.");
}

QString Formatter::storageProblem(DatabaseError::Cause cause)
{
    // The texts are fragments without capital or full stop because saveFailure() and repairs() set
    // them inside longer sentences.
    switch (cause) {
    case DatabaseError::Cause::DiskFull:
        return QStringLiteral("the disk is full");
    case DatabaseError::Cause::ReadOnly:
        return QStringLiteral("the storage folder is read-only");
    case DatabaseError::Cause::NotFound:
        return QStringLiteral("the station is not in the station list");
    case DatabaseError::Cause::Other:
        break;
    }
    return QStringLiteral("the storage cannot be written");
}

QString Formatter::saveFailure(DatabaseError::Cause cause)
{
    return QStringLiteral("Could not save: ") + storageProblem(cause);
}

QString Formatter::repairs(const StorageRepairs &done)
{
    // Each finding that is present adds its text, in a fixed order; with none, joining the empty
    // list gives an empty string.
    QStringList said;
    if (done.prefs) {
        said << QStringLiteral("Your settings file was damaged and has been made again (%1 kept).")
                    .arg(count(done.prefs->kept, "setting", "settings"));
    }
    if (const auto &c = done.catalogue) {
        QString text = QStringLiteral("The station list was damaged and has been restored");
        // Unreadable favourites are tested first, as there is no count to print for them.
        // Otherwise 1 kept and 2 lost reads "(1 favourite kept, 2 no longer listed)."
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
    if (const auto &u = done.upgrade) {
        QString text = QStringLiteral("The station list was updated: %1 stations, your %2 kept")
                           .arg(u->stations)
                           .arg(count(u->kept, "favourite", "favourites"));
        if (u->lost > 0)
            text += QStringLiteral(", %1 no longer listed").arg(u->lost);
        said << text;
    }
    const auto kept = [&said](const std::optional<DatabaseError::Cause> &why, const char *what) {
        if (why)
            said << QStringLiteral("%1 is damaged and could not be repaired: %2. It is kept "
                                   "as it is and read as far as it can be.")
                        .arg(QLatin1String(what), storageProblem(*why));
    };
    kept(done.prefsUnrepaired, "Your settings file");
    kept(done.catalogueUnrepaired, "The station list");
    return said.join(QLatin1Char(' '));
}
