#include "Formatter.h"

#include <QLocale>
#include <cmath>

namespace {

/** |@p degrees| with three decimals and its hemisphere letter. */
QString hemisphere(double degrees, char positive, char negative)
{
    return QStringLiteral("%1° %2")
        .arg(QString::number(std::abs(degrees), 'f', 3))
        .arg(QLatin1Char(degrees < 0 ? negative : positive));
}

} // namespace

QString Formatter::distance(int miles)
{
    return miles == kNoDistance ? QStringLiteral("—")
                                : QString::number(miles) + QStringLiteral(" mi");
}

QString Formatter::position(double lat, double lon)
{
    if (std::isnan(lat) || std::isnan(lon))
        return QStringLiteral("Looking for your position…");
    return QStringLiteral("Stations are listed nearest to %1, %2")
        .arg(hemisphere(lat, 'N', 'S'), hemisphere(lon, 'E', 'W'));
}

QString Formatter::rowDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd")) : QString();
}

QString Formatter::dateLabel(const QDate &date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("ddd, MM/dd/yyyy"));
}

QString Formatter::serverDay(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString Formatter::placeStem(const QString &station)
{
    QString stem;
    for (const QChar c : station) {
        if (c == u',')
            break;
        if (c.isLetterOrNumber())
            stem += c;
        else if (!stem.isEmpty() && !stem.endsWith(u'-'))
            stem += u'-';
    }
    while (stem.endsWith(u'-'))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("tides") : stem;
}
