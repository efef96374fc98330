// The texts the user reads, against texts written out by hand.
#include "Formatter.h"

#include <QTest>
#include <cmath>

// Each slot with a "_data" twin runs once per row of that twin. QFETCH finds a column by its name
// and needs the exact type given to addColumn, so a renamed or retyped column must change in both
// places.
class TestFormatter : public QObject
{
    Q_OBJECT

private slots:
    void distance_data()
    {
        QTest::addColumn<int>("miles");
        QTest::addColumn<QString>("text");
        QTest::newRow("here") << 0 << "0 mi";
        QTest::newRow("one") << 1 << "1 mi";
        QTest::newRow("largest measured") << 9999 << "9999 mi";
        // Only exactly 10000 means that no distance was measured. The neighbours 9999 and 10001
        // are printed as plain numbers, so the test pins an equality and not a threshold.
        QTest::newRow("no measured distance") << 10000 << "—";
        QTest::newRow("beyond the sentinel") << 10001 << "10001 mi";
    }
    void distance()
    {
        QFETCH(int, miles);
        QFETCH(QString, text);
        QCOMPARE(Formatter::distance(miles), text);
    }

    // From Miami (25.79, -80.22); the metres are the geodesy's worked examples, the bearings
    // worked by hand from the stations' offsets in the local north and east.
    void distanceFrom_data()
    {
        QTest::addColumn<int>("miles");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // In miles the number passed in is printed as it is: the distance of 12186.42 m is 7.57
        // miles, which would round to 8, yet the text says 7.
        QTest::newRow("north, miles") << 7 << "25.9"
                                      << "-80.22"
                                      << "mi"
                                      << "7 mi 000°";
        // Other units are worked out from the coordinates: 12186.42 / 1852 = 6.58, rounded to 7.
        QTest::newRow("north, nautical") << 7 << "25.9"
                                         << "-80.22"
                                         << "nm"
                                         << "7 nm 000°"; // 12186.42 m
        // 12.19 km rounds to 12. Converting the 7 miles instead would give 11.27 and so 11, which
        // tells the two ways apart.
        QTest::newRow("north, km") << 7 << "25.9"
                                   << "-80.22"
                                   << "km"
                                   << "12 km 000°";
        // 110792.47 / 1852 = 59.82, rounded to 60. In kilometres the same distance is 110.79,
        // rounded to 111 in the next row.
        QTest::newRow("a degree north, nm") << 68 << "26.79"
                                            << "-80.22"
                                            << "nm"
                                            << "60 nm 000°"; // 110792.47 m
        QTest::newRow("a degree north, km") << 68 << "26.79"
                                            << "-80.22"
                                            << "km"
                                            << "111 km 000°";
        // 3159.73 / 1852 = 1.71, rounded to 2. The station lies 0.0157° south and 0.0263° east;
        // the cosine of the latitude shrinks the latter to about 0.0237°, so the direction is just
        // over 123.5° and shows as 124°.
        QTest::newRow("south-east") << 1 << "25.7743"
                                    << "-80.1937"
                                    << "nm"
                                    << "2 nm 124°"; // 3159.73 m
        // 4176677.22 / 1852 = 2255.2. Over such a distance the bearing changes along the way; 299°
        // is the direction in which the great circle leaves Miami.
        QTest::newRow("San Francisco, nm") << 2595 << "37.8063"
                                           << "-122.4659"
                                           << "nm"
                                           << "2255 nm 299°"; // 4176677.22 m
        QTest::newRow("San Francisco, km") << 2595 << "37.8063"
                                           << "-122.4659"
                                           << "km"
                                           << "4177 km 299°";
        // Due south guards the sign of the north offset: a swapped difference would read 000°.
        QTest::newRow("due south") << 54 << "25"
                                   << "-80.22"
                                   << "mi"
                                   << "54 mi 180°";
        // On the same latitude the great circle leaves slightly north of west, by about 0.2° here,
        // which still rounds to 270°.
        QTest::newRow("west") << 48 << "25.79"
                              << "-81"
                              << "mi"
                              << "48 mi 270°";
        // The missing distance wins over good coordinates: neither a computed distance nor a
        // bearing is shown.
        QTest::newRow("no measured distance") << 10000 << "25.9"
                                              << "-80.22"
                                              << "nm"
                                              << "—";
        // An unknown unit changes the unit only; the bearing is still added.
        QTest::newRow("unknown unit reads as miles") << 7 << "25.9"
                                                     << "-80.22"
                                                     << "fathoms"
                                                     << "7 mi 000°";
    }
    void distanceFrom()
    {
        QFETCH(int, miles);
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(Formatter::distanceFrom(miles, lat, lon, 25.79, -80.22, unit), text);
    }

    void distanceWithoutAPositionHasNoBearing()
    {
        // Without a position of the user there is nothing to take a bearing from, so only the
        // miles passed in remain.
        QCOMPARE(Formatter::distanceFrom(7, "25.9", "-80.22", std::nan(""), std::nan(""), "mi"),
                 QStringLiteral("7 mi"));
        // 359.6 rounds to 360, which must wrap to 000. The next check shows the padding to three
        // digits: 5.2 becomes 005.
        QCOMPARE(Formatter::bearing(359.6), QStringLiteral("000°"));
        QCOMPARE(Formatter::bearing(5.2), QStringLiteral("005°"));
    }

    void moonTexts()
    {
        QCOMPARE(Formatter::moonPhase(QStringLiteral("Waning gibbous"), 96),
                 QStringLiteral("Waning gibbous, 96 % lit"));
        // Half a minute and more goes up to the next minute, across midnight too.
        const QDateTime quarter(QDate(2026, 12, 17), QTime(5, 42, 30));
        QCOMPARE(Formatter::moonPhaseDate("First quarter", quarter, false),
                 QStringLiteral("First quarter: Thu, 12/17/2026, 5:43 AM"));
        // The last argument picks the 24-hour clock. The date is taken after the rounding, so
        // 23:59:31 on the 23rd moves the weekday, the day and the time together to Thursday the
        // 24th at 00:00.
        QCOMPARE(Formatter::moonPhaseDate("Full moon",
                                          QDateTime(QDate(2026, 12, 23), QTime(23, 59, 31)), true),
                 QStringLiteral("Full moon: Thu, 12/24/2026, 00:00"));
        // 29 seconds round down, and the hour after midnight reads as 12 AM and not as 0.
        QCOMPARE(Formatter::moonPhaseDate("New moon",
                                          QDateTime(QDate(2026, 12, 9), QTime(0, 52, 29)), false),
                 QStringLiteral("New moon: Wed, 12/09/2026, 12:52 AM"));
    }

    void heightsNote_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("lacking");
        QTest::addColumn<QString>("text");
        QTest::newRow("metres on MSL") << false << "m"
                                       << "MSL"
                                       << ""
                                       << "Heights in metres above Mean Sea Level";
        QTest::newRow("feet on MLLW") << false << "ft"
                                      << "MLLW"
                                      << ""
                                      << "Heights in feet above Mean Lower Low Water";
        // The fourth column names a datum the station lacks. The heights are still given on the
        // third column's datum, and the note only adds what is missing; an empty text adds
        // nothing.
        QTest::newRow("MHHW lacking")
            << false << "ft"
            << "MLLW"
            << "MHHW"
            << "Heights in feet above Mean Lower Low Water (MHHW is not known here)";
        QTest::newRow("mean tide level") << false << "m"
                                         << "MTL"
                                         << ""
                                         << "Heights in metres above Mean Tide Level";
        // For a current the datum is passed but must not show up, since speeds have no reference
        // level.
        QTest::newRow("current") << true << "knots"
                                 << "MSL"
                                 << ""
                                 << "Speeds in knots, flood positive";
    }
    void heightsNote()
    {
        QFETCH(bool, current);
        QFETCH(QString, units);
        QFETCH(QString, datum);
        QFETCH(QString, lacking);
        QFETCH(QString, text);
        QCOMPARE(Formatter::heightsNote(current, units, datum, lacking), text);
    }

    void length_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        // 8.1 × 1852 = 15001.2 exactly, so the row has no rounding of its own. The same length is
        // 15001.2 / 1609.344 = 9.32 miles, shown as 9.3.
        QTest::newRow("8.1 nm") << 15001.2 << "nm"
                                << "8.1 nm";
        QTest::newRow("8.1 nm in miles") << 15001.2 << "mi"
                                         << "9.3 mi";
        // From here the number of decimals depends on the size: 15.0012 km is shown whole, while
        // 9.949 km in the next row keeps one decimal and becomes 9.9.
        QTest::newRow("8.1 nm in km") << 15001.2 << "km"
                                      << "15 km";
        QTest::newRow("under ten km") << 9949.0 << "km"
                                      << "9.9 km";
        QTest::newRow("a mile") << 1609.344 << "mi"
                                << "1.0 mi";
        // As with distanceFrom, an unknown unit is read as miles: 1609.344 m is 1.0 mi.
        QTest::newRow("unknown unit") << 1609.344 << "cables"
                                      << "1.0 mi";
    }
    void length()
    {
        QFETCH(double, metres);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(Formatter::length(metres, unit), text);
    }

    void fileStem_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("stem");
        // Seven days have a word of their own; the other lengths tested are written as a number,
        // as in "31-days".
        QTest::newRow("week") << 7 << "San-Francisco-2026-12-25-week";
        QTest::newRow("31 days") << 31 << "San-Francisco-2026-12-25-31-days";
        QTest::newRow("a year") << 366 << "San-Francisco-2026-12-25-366-days";
    }
    void fileStem()
    {
        QFETCH(int, days);
        QFETCH(QString, stem);
        // Only the part before the first comma is kept, and its space becomes a hyphen, so the
        // long station name shrinks to "San-Francisco".
        QCOMPARE(Formatter::fileStem(QStringLiteral("San Francisco, San Francisco Bay, California"),
                                     QDate(2026, 12, 25), days),
                 stem);
    }

    void position_data()
    {
        // The kind travels as a plain int, so the rows cast the Locator values to match the
        // column's type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("looking");
        QTest::addColumn<QString>("text");
        const QString fix = QStringLiteral("Your position: ");
        const QString miami =
            QStringLiteral("Position unknown: distances from Miami, Florida (default)");
        QTest::newRow("Miami") << int(Locator::Fix) << 25.79 << -80.22 << false
                               << fix + "25.790° N, 80.220° W";
        // The sign turns into the letter, and the number itself is printed without it.
        QTest::newRow("Sydney") << int(Locator::Fix) << -33.9 << 151.2 << false
                                << fix + "33.900° S, 151.200° E";
        // Zero counts as north and east. It is a real position and must not be taken for a missing
        // one.
        QTest::newRow("origin") << int(Locator::Fix) << 0.0 << 0.0 << false
                                << fix + "0.000° N, 0.000° E";
        QTest::newRow("three decimals kept")
            << int(Locator::Fix) << 47.606 << -122.342 << false << fix + "47.606° N, 122.342° W";
        // One missing coordinate is enough for the searching text. The next row has the kind Fix
        // and still gets it, so the missing number is what counts and not the kind.
        QTest::newRow("latitude unknown") << int(Locator::Unknown) << std::nan("") << -80.22 << true
                                          << QStringLiteral("Looking for your position…");
        QTest::newRow("longitude unknown") << int(Locator::Fix) << 25.79 << std::nan("") << true
                                           << QStringLiteral("Looking for your position…");
        // The same missing coordinates as a search in progress, but with nothing looking any more:
        // the text then tells the user what to do instead.
        QTest::newRow("denied") << int(Locator::Unknown) << std::nan("") << std::nan("") << false
                                << "Position unknown: stations are listed by name. Set a "
                                   "position from a station's page.";
        QTest::newRow("default, no sensor")
            << int(Locator::Default) << 25.79 << -80.22 << false << miami;
        QTest::newRow("default until a fix") << int(Locator::Default) << 25.79 << -80.22 << true
                                             << miami + " (looking for a GPS fix)";
        QTest::newRow("last known") << int(Locator::LastKnown) << 47.606 << -122.342 << true
                                    << "Last known position: 47.606° N, 122.342° W (looking for "
                                       "a GPS fix)";
        QTest::newRow("by hand") << int(Locator::HandSet) << 48.512 << -123.017 << false
                                 << "Position set by hand: 48.512° N, 123.017° W";
    }
    void position()
    {
        QFETCH(int, kind);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, looking);
        QFETCH(QString, text);
        QCOMPARE(Formatter::position(kind, lat, lon, looking), text);
    }

    void repairs_data()
    {
        QTest::addColumn<int>("settingsKept");   // -1: the settings were sound
        QTest::addColumn<int>("favouritesKept"); // -1: the catalogue was sound
        QTest::addColumn<int>("lost");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << -1 << -1 << 0 << false << "";
        // The singular is used for exactly one; the last row shows that zero takes the plural.
        QTest::newRow("one setting") << 1 << -1 << 0 << false
                                     << "Your settings file was damaged and has been made again "
                                        "(1 setting kept).";
        // The part about favourites no longer listed comes from the third column.
        QTest::newRow("favourites, some lost")
            << -1 << 2 << 1 << false
            << "The station list was damaged and has been restored (2 favourites kept, 1 no "
               "longer listed).";
        // Unreadable favourites replace the counts altogether, so the zeros do not appear in the
        // catalogue's sentence. With both repairs the settings come first, parted by a space.
        QTest::newRow("both, favourites unreadable")
            << 0 << 0 << 0 << true
            << "Your settings file was damaged and has been made again (0 settings kept). The "
               "station list was damaged and has been restored; your favourites could not be "
               "read back.";
    }
    void repairs()
    {
        QFETCH(int, settingsKept);
        QFETCH(int, favouritesKept);
        QFETCH(int, lost);
        QFETCH(bool, unreadable);
        QFETCH(QString, text);
        StorageRepairs done;
        // A negative count leaves the optional part unset, meaning no repair. Zero is different: a
        // repair took place and nothing was kept.
        if (settingsKept >= 0)
            done.prefs = PrefsRepair{"prefs.db.damaged-x", settingsKept};
        if (favouritesKept >= 0)
            done.catalogue = CatalogueRepair{"c", favouritesKept, lost, unreadable};
        QCOMPARE(Formatter::repairs(done), text);
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("server");
        // One date in three forms: the short row text without a year, the label with its weekday,
        // and the year-first form for the server.
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "02/29"
                                  << "Thu, 02/29/2024"
                                  << "2024-02-29";
        QTest::newRow("new year's eve") << QDate(2023, 12, 31) << "12/31"
                                        << "Sun, 12/31/2023"
                                        << "2023-12-31";
        QTest::newRow("first of the year") << QDate(2025, 1, 1) << "01/01"
                                           << "Wed, 01/01/2025"
                                           << "2025-01-01";
        // 2000 is a leap year although it is a full century, which matters to a weekday worked out
        // by hand.
        QTest::newRow("year 2000") << QDate(2000, 1, 1) << "01/01"
                                   << "Sat, 01/01/2000"
                                   << "2000-01-01";
    }
    void dates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, row);
        QFETCH(QString, label);
        QFETCH(QString, server);
        QCOMPARE(Formatter::rowDate(date), row);
        QCOMPARE(Formatter::dateLabel(date), label);
        QCOMPARE(Formatter::serverDay(date), server);
    }

    // QString compares a null and an empty text as equal, so either one passes.
    void invalidDateHasNoRowDate() { QCOMPARE(Formatter::rowDate(QDate()), QString()); }
};

// The formatter needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestFormatter)
#include "tst_formatter.moc"
