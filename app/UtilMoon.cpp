/*
 * Turns a calendar date into a day number, that into the moon's age, and the age into the texts
 * and picture for display.
 */
#include "Formatter.h"
#include "Util.h"

#include <cmath>

namespace {

constexpr double kLunation = 29.53059;
constexpr double kDayOffset = 4.867;
constexpr double kHalfLunation = kLunation / 2;
constexpr qint32 kLastJulianDay = 2299160; // 4 October 1582

qint32 trunc32(double x)
{
    return static_cast<qint32>(std::trunc(x));
}

/** Picture number for each whole age 0 to 29; number 16 is never shown. */
constexpr int kPictureForAge[30] = {24, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 11, 12, 12,
                                    13, 14, 15, 17, 17, 18, 18, 19, 19, 20, 21, 21, 22, 22, 23};

} // namespace

qint32 Util::JulianDate(int day, int month, int year)
{
    // January and February count as months 10 and 11 of the year before, so a leap day falls at
    // the year's end. 1 January 2000 has y = 1999, m = 10 and, less k3 = 13, gives 2451545.
    const qint32 y = year - trunc32((12 - month) / 10.0);
    qint32 m = month + 9;
    if (m >= 12)
        m -= 12;
    const qint32 k1 = trunc32(365.25 * (y + 4712));
    const qint32 k2 = trunc32(30.6001 * m + 0.5);
    const qint32 k3 = trunc32(trunc32(y / 100.0 + 49) * 0.75) - 38;
    qint32 n = k1 + k2 + day + 59;
    if (n > kLastJulianDay)
        n -= k3;
    return n;
}

double Util::MoonAge(int day, int month, int year)
{
    const double q = (JulianDate(day, month, year) + kDayOffset) / kLunation;
    const double p = q - std::floor(q);
    // Shifts the phase by half a lunation, wrapping round. For day 2451545, p is about 0.3006, so
    // the age is 8.88 + 14.77 + 1 = 24.64, shown as 25 with picture 21.
    double age = p < 0.5 ? p * kLunation + kHalfLunation : p * kLunation - kHalfLunation;
    age += 1;
    return age > 29 ? 0 : age;
}

Util::MoonDisplay Util::moonDisplay(const QDate &date)
{
    const double age = MoonAge(date.day(), date.month(), date.year());
    const int n = static_cast<int>(std::floor(age + 0.5));
    const int picture = n >= 0 && n < int(std::size(kPictureForAge)) ? kPictureForAge[n] : 24;
    return {Formatter::dateLabel(date), QStringLiteral("Moon age: %1 day(s)").arg(n),
            QStringLiteral("assets/mp/%1.jpg").arg(picture)};
}
