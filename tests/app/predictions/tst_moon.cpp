/*
 * Checks the day numbers, moon ages, display texts and picture names that Util works out from a
 * calendar date. The table-driven slots get their rows from the slot of the same name ending in
 * _data, and QFETCH reads the columns back by name and type, so the two must change together. The
 * last slot has no rows: it walks through three months day by day and compares with a map of its
 * own. The slots share no state and can run in any order.
 */
#include "Util.h"

#include <QTest>

class TestMoon : public QObject
{
    Q_OBJECT

private slots:
    void julianDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("jdn");
        QTest::newRow("1 Jan 2000") << QDate(2000, 1, 1) << 2451545;
        QTest::newRow("5 Jan 2000") << QDate(2000, 1, 5) << 2451549;
        QTest::newRow("6 Jan 2000") << QDate(2000, 1, 6) << 2451550;
        QTest::newRow("7 Jan 2000") << QDate(2000, 1, 7) << 2451551;
        QTest::newRow("14 Jan 2000") << QDate(2000, 1, 14) << 2451558;
        QTest::newRow("21 Jan 2000") << QDate(2000, 1, 21) << 2451565;
        // Day numbers grow by one a day, so a row can be checked by counting: this date is 8826
        // days after 1 January 2000, and 2451545 + 8826 = 2460371.
        QTest::newRow("1 Mar 2024") << QDate(2024, 3, 1) << 2460371;
        // 4 October 1582 was followed directly by 15 October, so the written date jumps while the
        // number still grows by one.
        QTest::newRow("last Julian day") << QDate(1582, 10, 4) << 2299160;
        QTest::newRow("first Gregorian day") << QDate(1582, 10, 15) << 2299161;
        QTest::newRow("28 Feb 2100") << QDate(2100, 2, 28) << 2488128;
        QTest::newRow("1 Mar 2100, no leap day") << QDate(2100, 3, 1) << 2488129;
    }
    void julianDate()
    {
        QFETCH(QDate, date);
        QFETCH(int, jdn);
        // Only the day, month and year are passed on; QDate's own day count plays no part in the
        // result.
        QCOMPARE(Util::JulianDate(date.day(), date.month(), date.year()), jdn);
    }

    // The parts are plain ints because QDate makes a day such as 31 April invalid, and its parts
    // would then read back as 0.
    void julianDateOfDaysNoCalendarHas_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("jdn");
        QTest::newRow("31 April is 1 May") << 31 << 4 << 2024 << Util::JulianDate(1, 5, 2024);
        // The skipped days count back from 15 October, number 2299161, so ten days earlier is
        // 2299151. The 14th therefore shares 2299160 with 4 October.
        QTest::newRow("5 Oct 1582") << 5 << 10 << 1582 << 2299151;
        QTest::newRow("14 Oct 1582") << 14 << 10 << 1582 << 2299160;
    }
    void julianDateOfDaysNoCalendarHas()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, jdn);
        QCOMPARE(Util::JulianDate(day, month, year), jdn);
    }

    void moonDisplay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("age");
        QTest::addColumn<QString>("dateText");
        QTest::addColumn<QString>("ageText");
        QTest::addColumn<QString>("picture");
        QTest::newRow("1 Jan 2000") << QDate(2000, 1, 1) << 24.642265 << "Sat, 01/01/2000"
                                    << "Moon age: 25 day(s)"
                                    << "assets/mp/21.jpg";
        QTest::newRow("5 Jan 2000") << QDate(2000, 1, 5) << 28.642265 << "Wed, 01/05/2000"
                                    << "Moon age: 29 day(s)"
                                    << "assets/mp/23.jpg";
        // One day after 28.642265 would be 29.642265; being above 29 it becomes 0, which has a
        // picture of its own.
        QTest::newRow("6 Jan 2000: above 29 is 0") << QDate(2000, 1, 6) << 0.0 << "Thu, 01/06/2000"
                                                   << "Moon age: 0 day(s)"
                                                   << "assets/mp/24.jpg";
        // The age wraps by 29.53059 days: two days after 28.642265 is 30.642265, and taking off
        // 29.53059 leaves 1.111675.
        QTest::newRow("7 Jan 2000") << QDate(2000, 1, 7) << 1.111675 << "Fri, 01/07/2000"
                                    << "Moon age: 1 day(s)"
                                    << "assets/mp/1.jpg";
        QTest::newRow("14 Jan 2000") << QDate(2000, 1, 14) << 8.111675 << "Fri, 01/14/2000"
                                     << "Moon age: 8 day(s)"
                                     << "assets/mp/8.jpg";
        QTest::newRow("21 Jan 2000") << QDate(2000, 1, 21) << 15.111675 << "Fri, 01/21/2000"
                                     << "Moon age: 15 day(s)"
                                     << "assets/mp/13.jpg";
        QTest::newRow("1 Mar 2024") << QDate(2024, 3, 1) << 20.995855 << "Fri, 03/01/2024"
                                    << "Moon age: 21 day(s)"
                                    << "assets/mp/18.jpg";
    }
    void moonDisplay()
    {
        QFETCH(QDate, date);
        QFETCH(double, age);
        QFETCH(QString, dateText);
        QFETCH(QString, ageText);
        QFETCH(QString, picture);
        // The expected ages are written to six decimals, so they are compared within a tolerance
        // and not for equality.
        QVERIFY(std::abs(Util::MoonAge(date.day(), date.month(), date.year()) - age) < 1e-5);
        const Util::MoonDisplay d = Util::moonDisplay(date);
        QCOMPARE(d.dateText, dateText);
        QCOMPARE(d.ageText, ageText);
        QCOMPARE(d.picture, picture);
    }

    // One lunation and more, day by day: the picture table as a whole, and the ages'
    // rule that consecutive days differ by exactly one until the wrap to 0.
    void aLunationDayByDay()
    {
        // From the rounded age to the picture number. Neighbouring ages can share a picture.
        // Reading a missing key of a const QMap gives 0, so an age outside the table would ask for
        // 0.jpg and fail the comparison.
        const QMap<int, int> pictureOf{{0, 24},  {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},
                                       {6, 6},   {7, 7},   {8, 8},   {9, 9},   {10, 10}, {11, 11},
                                       {12, 11}, {13, 12}, {14, 12}, {15, 13}, {16, 14}, {17, 15},
                                       {18, 17}, {19, 17}, {20, 18}, {21, 18}, {22, 19}, {23, 19},
                                       {24, 20}, {25, 21}, {26, 21}, {27, 22}, {28, 22}, {29, 23}};
        QSet<int> seen;
        // A negative start keeps the first day out of the difference check, as it has no day
        // before it.
        double previous = -1;
        for (QDate d(2000, 1, 6); d <= QDate(2000, 4, 6); d = d.addDays(1)) {
            const double age = Util::MoonAge(d.day(), d.month(), d.year());
            // Nothing between 0 and 1 is allowed: an age is either exactly 0 or at least 1.
            QVERIFY2(age == 0 || (age >= 1 && age <= 29), qPrintable(d.toString()));
            // Steps into and out of a 0 day are left out, because the age jumps there.
            if (previous > 0 && age != 0)
                QVERIFY(std::abs(age - previous - 1) < 1e-6);
            previous = age;
            // Halves round up, so 28.5 counts as 29.
            const int n = int(std::floor(age + 0.5));
            seen.insert(n);
            QCOMPARE(Util::moonDisplay(d).picture,
                     QStringLiteral("assets/mp/%1.jpg").arg(pictureOf[n]));
            QVERIFY(!Util::moonDisplay(d).picture.endsWith(QLatin1String("/16.jpg")));
        }
        // All of 0 to 29 must turn up, which takes more than one lunation: the first runs from
        // 1.11 to 28.11 and rounds to 1 to 28, while the next reaches 28.58 and so gives 29.
        QCOMPARE(seen.size(), 30);
    }
};

QTEST_APPLESS_MAIN(TestMoon)
#include "tst_moon.moc"
