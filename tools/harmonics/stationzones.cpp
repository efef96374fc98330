/*
 * Settles the time zone each station's times are shown in. lookUpZones asks an outside script for
 * the zone at every position and readZoneDecisions loads the overrides; both feed chooseZone,
 * which weighs them against the listed zone with sameCivilTime and records its reason.
 * storableZone is a separate step that shortens a zone's name for the file.
 */
#include "stationzones.h"

#include "tablefile.h"

#include <QDateTime>
#include <QProcess>
#include <QTimeZone>
#include <stdexcept>

bool sameCivilTime(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Identical names have already passed, even unknown ones. Two different names agree only if
    // the system knows both.
    const QTimeZone za(a.toUtf8());
    const QTimeZone zb(b.toUtf8());
    if (!za.isValid() || !zb.isValid())
        return false;
    // Twice a month over three years catches a different offset and any summer-time rule
    // whose change falls more than a fortnight apart.
    for (int month = 0; month < 72; ++month) {
        // Month 0 is 16 January 2025, month 1 is 1 January 2025 and month 71 is 1 December 2027.
        const QDateTime t(QDate(2025 + month / 24, month / 2 % 12 + 1, month % 2 ? 1 : 16),
                          QTime(12, 0), Qt::UTC);
        if (za.offsetFromUtc(t) != zb.offsetFromUtc(t))
            return false;
    }
    return true;
}

QString storableZone(const QString &zone)
{
    // Both keys have 30 characters, one more than fits. Other names pass unchanged, whatever their
    // length.
    static const QHash<QString, QString> shorter = {
        {QStringLiteral("America/Argentina/Buenos_Aires"), QStringLiteral("America/Buenos_Aires")},
        {QStringLiteral("America/Argentina/Rio_Gallegos"),
         QStringLiteral("America/Argentina/Ushuaia")},
    };
    return shorter.value(zone, zone);
}

ZoneCheck chooseZone(const QString &name, const QString &listed, const QString &boundary,
                     const QHash<QString, QString> &decisions)
{
    // The chosen zone starts as the listed one, so only the branches that depart from it set it.
    ZoneCheck c{name, listed, boundary, listed, {}};
    const bool atSea = boundary.isEmpty() || boundary.startsWith(QLatin1String("Etc/"));
    const bool listedCivil = !listed.isEmpty() && !listed.startsWith(QLatin1String("Etc/"));
    // A decision is looked up first and so wins even at sea or where the zones agree.
    if (const auto it = decisions.constFind(name); it != decisions.constEnd()) {
        c.chosen = *it;
        c.why = QStringLiteral("hand-checked");
    } else if (atSea) {
        c.why = QStringLiteral("at sea: listed zone kept");
    } else if (!listedCivil) {
        c.chosen = boundary;
        c.why = QStringLiteral("fixed offset listed: boundary zone taken");
    } else if (sameCivilTime(listed, boundary)) {
        c.why = QStringLiteral("agree");
    } else {
        c.why = QStringLiteral("disagree, no decision: listed zone kept");
    }
    return c;
}

QHash<QString, QString> readZoneDecisions(const QString &path)
{
    QHash<QString, QString> out;
    readTable(path, "NAME<TAB>ZONE<TAB>why with a known zone", [&](const QStringList &fields) {
        // The third column is optional and is not kept. A false result makes readTable throw with
        // the line's number.
        if (fields.size() < 2 || fields[0].isEmpty() || !QTimeZone(fields[1].toUtf8()).isValid())
            return false;
        // A later line for the same name replaces the earlier one.
        out.insert(fields[0], fields[1]);
        return true;
    });
    return out;
}

QStringList lookUpZones(const QString &node, const QString &script,
                        const std::vector<StationRecord> &stations)
{
    // The answers carry no key: line i of the output belongs to station i, so the order must be
    // kept.
    QByteArray positions;
    for (const StationRecord &s : stations)
        positions += QByteArray::number(s.latitude, 'f', 6) + '\t' +
                     QByteArray::number(s.longitude, 'f', 6) + '\n';
    QProcess lookup;
    lookup.start(node, {script});
    if (!lookup.waitForStarted(30000))
        throw std::runtime_error("cannot start " + node.toStdString());
    lookup.write(positions);
    // Closing the channel gives the script its end of input.
    lookup.closeWriteChannel();
    if (!lookup.waitForFinished(300000) || lookup.exitStatus() != QProcess::NormalExit ||
        lookup.exitCode() != 0)
        throw std::runtime_error("zone lookup failed: " +
                                 lookup.readAllStandardError().toStdString());
    // The final newline leaves one empty entry. Just that one is removed, so an empty answer for
    // the last station still counts.
    QStringList zones = QString::fromUtf8(lookup.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!zones.isEmpty() && zones.back().isEmpty())
        zones.removeLast();
    if (zones.size() != static_cast<qsizetype>(stations.size()))
        throw std::runtime_error("zone lookup answered " + std::to_string(zones.size()) +
                                 " lines for " + std::to_string(stations.size()) + " stations");
    return zones;
}
