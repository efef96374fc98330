/*
 * Works out distances and bearings on the earth, turns coordinates and numbers into text and back,
 * attaches a sort to a list and reads the app's version from an embedded XML descriptor.
 * getDistance() shows the main path: it screens the first latitude, has parseDeg() read the texts,
 * measures with distVincenty() and cuts the metres down to whole miles. NaN stands for an unknown
 * number along the way, and kNoDistance takes its place in the text result.
 */
#include "Util.h"

#include "Formatter.h"
#include "platform/ObservableList.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>

namespace {

// WGS-84 as stored: b is the published value, not derived from a and f.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.3142;
constexpr double kF = 1.0 / 298.257223563;
constexpr double kMetresPerMile = 1609.344;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QString kNoDistance = QString::number(Formatter::kNoDistance);

const QString kDescriptor = QStringLiteral(":/marlune-app.xml");
const QString kDescriptorNamespace = QStringLiteral("http://marlune.app/ns/application/1.0");

/** A plain number as the loose reading does it: blanks around ignored, empty is 0. */
double plainNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok ? value : kNaN;
}

const QRegularExpression &numeRe()
{
    // Built at the first call, not with the constants above, because NUME is defined further down
    // and initialised after them. The anchored pattern must match the whole text, so "12.5 km" is
    // refused.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(Util::NUME));
    return re;
}

const QRegularExpression &dmsRe()
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(Util::DMS));
    return re;
}

} // namespace

QString Util::coordinateText(double degrees)
{
    // The shortest form may use an exponent: 0.00001 becomes "1e-05", which NUME does not match
    // but plainNumber() still reads.
    return std::isnan(degrees) ? QStringLiteral("NaN")
                               : QString::number(degrees, 'g', QLocale::FloatingPointShortest);
}

// [0-9] rather than \d: Unicode digits of other scripts are no coordinate here.
const QString Util::NUME = QStringLiteral("-?[0-9]{1,3}\\.[0-9]*");
const QString Util::DMS =
    QStringLiteral("([0-9]{1,3})\\s([0-9]{1,2})\\s([0-9]{1,2}(?:\\.[0-9]*)?)\\s?([NSEW])");

double Util::distVincenty(double lat1, double lon1, double lat2, double lon2)
{
    const double L = (lon2 - lon1) * PI_OVER_180;
    // Reduced latitudes: the flattening moves each point onto an auxiliary sphere, and the loop
    // below solves for lambda, the longitude difference there.
    const double U1 = std::atan((1 - kF) * std::tan(lat1 * PI_OVER_180));
    const double U2 = std::atan((1 - kF) * std::tan(lat2 * PI_OVER_180));
    const double sinU1 = std::sin(U1), cosU1 = std::cos(U1);
    const double sinU2 = std::sin(U2), cosU2 = std::cos(U2);

    double lambda = L;
    double lambdaP = 2 * std::numbers::pi;
    // At most 19 passes run. A pair that settles on the last one leaves through the loop's first
    // test with iterLimit still 1; one that has not settled counts down to 0 and yields NaN, as
    // nearly opposite points can.
    int iterLimit = 20;
    // NaN until the loop sets them: a NaN argument skips the loop and must end as NaN.
    double sinSigma = kNaN, cosSigma = kNaN, sigma = kNaN, cosSqAlpha = kNaN, cos2SigmaM = kNaN;
    while (std::fabs(lambda - lambdaP) > 1e-12 && --iterLimit > 0) {
        const double sinLambda = std::sin(lambda), cosLambda = std::cos(lambda);
        sinSigma = std::sqrt((cosU2 * sinLambda) * (cosU2 * sinLambda) +
                             (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda) *
                                 (cosU1 * sinU2 - sinU1 * cosU2 * cosLambda));
        // The two points coincide; returning here also avoids the division by sinSigma below.
        if (sinSigma == 0)
            return 0;
        cosSigma = sinU1 * sinU2 + cosU1 * cosU2 * cosLambda;
        sigma = std::atan2(sinSigma, cosSigma);
        const double sinAlpha = cosU1 * cosU2 * sinLambda / sinSigma;
        cosSqAlpha = 1 - sinAlpha * sinAlpha;
        cos2SigmaM = cosSigma - 2 * sinU1 * sinU2 / cosSqAlpha;
        if (std::isnan(cos2SigmaM))
            cos2SigmaM = 0; // both points on the equator
        const double C = kF / 16 * cosSqAlpha * (4 + kF * (4 - 3 * cosSqAlpha));
        lambdaP = lambda;
        lambda =
            L + (1 - C) * kF * sinAlpha *
                    (sigma + C * sinSigma *
                                 (cos2SigmaM + C * cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM)));
    }
    if (iterLimit == 0)
        return kNaN;

    // The series in uSq correct the arc on the sphere for the ellipsoid. kB is in metres, and so
    // is the result.
    const double uSq = cosSqAlpha * (kA * kA - kB * kB) / (kB * kB);
    const double A = 1 + uSq / 16384 * (4096 + uSq * (-768 + uSq * (320 - 175 * uSq)));
    const double B = uSq / 1024 * (256 + uSq * (-128 + uSq * (74 - 47 * uSq)));
    const double deltaSigma =
        B * sinSigma *
        (cos2SigmaM + B / 4 *
                          (cosSigma * (-1 + 2 * cos2SigmaM * cos2SigmaM) -
                           B / 6 * cos2SigmaM * (-3 + 4 * sinSigma * sinSigma) *
                               (-3 + 4 * cos2SigmaM * cos2SigmaM)));
    return kB * A * (sigma - deltaSigma);
}

double Util::initialBearing(double lat1, double lon1, double lat2, double lon2)
{
    // Treats the earth as a sphere and takes the latitudes as they are, unlike distVincenty().
    const double p1 = lat1 * PI_OVER_180, p2 = lat2 * PI_OVER_180;
    const double dl = (lon2 - lon1) * PI_OVER_180;
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    const double degrees = std::atan2(y, x) / PI_OVER_180;
    // atan2() gives -180 to 180: due west is -90, and -90 + 360 = 270. Due north is 0 + 360, which
    // fmod() brings back to 0.
    return std::fmod(degrees + 360.0, 360.0);
}

double Util::parseDeg(const QString &text)
{
    if (numeRe().match(text).hasMatch())
        return text.toDouble();
    const QRegularExpressionMatch dms = dmsRe().match(text);
    if (dms.hasMatch()) {
        // For example, "122 28 30 W" is 122 + 28/60 + 30/3600 = 122.475, returned as -122.475.
        const double value = dms.captured(1).toDouble() + dms.captured(2).toDouble() / 60 +
                             dms.captured(3).toDouble() / 3600;
        const QString hemisphere = dms.captured(4);
        return hemisphere == QLatin1String("W") || hemisphere == QLatin1String("S") ? -value
                                                                                    : value;
    }
    // Whole degrees such as "45" end up here, having no point. Blank text gives 0 rather than NaN,
    // so a caller that must tell it from the equator has to check first.
    return plainNumber(text);
}

QString Util::getDistance(const QString &lat1, const QString &lon1, const QString &lat2,
                          const QString &lon2)
{
    // Only the first latitude is screened, and only as a plain number: anything that
    // is none, or lies within a degree of the equator, counts as no position.
    const double screen = plainNumber(lat1);
    if (std::isnan(screen) || std::trunc(screen) == 0)
        return kNoDistance;

    const double metres =
        distVincenty(parseDeg(lat1), parseDeg(lon1), parseDeg(lat2), parseDeg(lon2));
    // Whole metres as the two-decimal text shows them, so 1609.996 m counts as 1610.
    const double wholeMetres =
        std::isnan(metres) ? metres : std::trunc(QString::number(metres, 'f', 2).toDouble());
    // 1609.5 m is cut to 1609, which is 0.9998 of a mile and truncates to 0, while 1610 m gives 1.
    // Less than a mile therefore reads as no distance, the same as an unknown position.
    const double miles = std::trunc(wholeMetres / kMetresPerMile * 100 / 100);
    if (std::isnan(miles) || miles == 0)
        return kNoDistance;
    return QString::number(miles, 'f', 0);
}

ObservableList *Util::sortAC(ObservableList *list, const QString &field, const QString &order,
                             bool numeric)
{
    list->setSort(
        ObservableList::SortKey{field.toUtf8(), order.toUpper() == QLatin1String("DESC"), numeric});
    list->refresh();
    return list;
}

QString Util::getAppVersion() const
{
    QFile file(kDescriptor);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    // A malformed descriptor also ends the loop, since atEnd() turns true on an error; the result
    // is then empty, as for a file that does not open.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("versionNumber") &&
            xml.namespaceUri() == kDescriptorNamespace)
            return xml.readElementText();
    }
    return {};
}

QString Util::format(double value, int digits, const QString &separator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    digits = std::abs(digits);
    const double scale = std::pow(10.0, digits);
    // Rounding the scaled number lets a carry reach the whole part: 1.9996 with 3 digits gives
    // 2000, then "2" and "000". With 0 digits, -2.5 gives -2 and 2.5 gives 3.
    const double rounded = std::floor(value * scale + 0.5);
    const double magnitude = std::fabs(rounded);
    // Taken from the rounded value, so -0.0004 with 3 digits shows "0.000" without a minus.
    const QString sign = rounded < 0 ? QStringLiteral("-") : QString();
    const QString whole = QString::number(std::floor(magnitude / scale), 'f', 0);
    if (digits == 0)
        return sign + whole;
    // Padding keeps the leading zeros: 305 with 2 digits leaves 5, shown as "05" in "3.05".
    const QString fraction = QString::number(std::fmod(magnitude, scale), 'f', 0)
                                 .rightJustified(digits, QLatin1Char('0'));
    return sign + whole + (separator.isEmpty() ? QStringLiteral(".") : separator) + fraction;
}

double Util::reduce(double value)
{
    return std::isnan(value) ? value : format(value, 3).toDouble();
}
