/*
 * Checks the position, distance, sorting and icon helpers with tables of inputs and expected
 * results, without a window or a running app. The tables build on each other: parseDeg reads texts
 * into degrees, distVincenty gives metres between two points, and getDistance takes position texts
 * and returns whole miles as text. Input that cannot be read or computed gives NaN in the first
 * two and "10000" in the last. The sorting tests fill an ObservableList with stations and read
 * back the rows it shows.
 */
#include "Util.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "views/TideListViewController.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <cmath>

namespace {

// Serves both as an unknown input and as the expected result where no number can be given.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns a new station without a parent, which the tests pass straight to addItem. Latitude is
// text, as in the record, so it can be sorted either as text or by value.
TideStation *station(const QString &description, int distance = 0, const QString &lat = {})
{
    auto *s = new TideStation;
    s->StationDescription = description;
    s->Distance = distance;
    s->Lat = lat;
    return s;
}

// Gives the visible rows in their current order, so one comparison covers both the sort and the
// filter.
QStringList shownDescriptions(const ObservableList &list)
{
    QStringList out;
    for (const QObject *r : list.shown())
        out.append(static_cast<const TideStation *>(r)->StationDescription);
    return out;
}

} // namespace

// The slots share no fields; each test gets its input from its data rows or builds its own list.
class TestUtil : public QObject
{
    Q_OBJECT

private slots:
    // Two forms are accepted: a plain decimal number, and degrees, minutes and seconds followed by
    // a capital N, S, E or W. South and west come out negative, and text that fits neither form
    // gives NaN.
    void parseDeg_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal") << "37.8063" << 37.8063;
        QTest::newRow("negative decimal") << "-122.4659" << -122.4659;
        QTest::newRow("bare point") << "-122." << -122.0;
        QTest::newRow("37 followed by a point") << "37." << 37.0;
        QTest::newRow("whole number by the plain path") << "37" << 37.0;
        QTest::newRow("four digits by the plain path") << "1234.5" << 1234.5;
        QTest::newRow("plain path ignores blanks") << " 37.25 " << 37.25;
        // Empty text is 0 and not NaN, so a caller cannot tell a missing coordinate from a true
        // zero by this value.
        QTest::newRow("empty is 0") << "" << 0.0;
        // 37 + 30/60 + 0/3600 = 37.5.
        QTest::newRow("DMS north") << "37 30 00 N" << 37.5;
        QTest::newRow("DMS west, no blank before letter")
            << "122 15 30.5W" << -(122 + 15 / 60.0 + 30.5 / 3600);
        QTest::newRow("DMS south") << "33 52 4 S" << -(33 + 52 / 60.0 + 4 / 3600.0);
        // Minutes are not limited to 59: 10 + 75/60 = 11.25.
        QTest::newRow("DMS minutes over 59") << "10 75 0 E" << 11.25;
        // 36 seconds are 36/3600 = 0.01 degree.
        QTest::newRow("DMS seconds with bare point") << "10 0 36. N" << 10.01;
        // The form is strict: the letter must be a capital, with at most one blank before it and
        // exactly one between the fields.
        QTest::newRow("DMS lower-case letter") << "122 15 30.5 w" << kNaN;
        QTest::newRow("DMS two blanks before letter") << "122 15 30.5  W" << kNaN;
        QTest::newRow("DMS two blanks between fields") << "122  15 30 W" << kNaN;
        QTest::newRow("number then letter") << "37.5N" << kNaN;
        QTest::newRow("plus sign on the decimal form") << "+37.5" << 37.5;
        QTest::newRow("words") << "north" << kNaN;
        // The word itself also gives NaN, so the result does not tell it apart from text that
        // could not be read.
        QTest::newRow("NaN text") << "NaN" << kNaN;
    }
    void parseDeg()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double value = Util::parseDeg(text);
        // NaN is not equal even to itself, so rows that expect it are checked with isnan; the
        // message shows the number that came instead.
        if (std::isnan(expected))
            QVERIFY2(std::isnan(value), qPrintable(QString::number(value)));
        else
            QCOMPARE(value, expected);
    }

    // Metres between two points in decimal degrees, including the places where the iterative
    // formula needs special care.
    void distVincenty_data()
    {
        QTest::addColumn<double>("lat1");
        QTest::addColumn<double>("lon1");
        QTest::addColumn<double>("lat2");
        QTest::addColumn<double>("lon2");
        QTest::addColumn<double>("metres");
        QTest::newRow("north 0.11 degree") << 25.9 << -80.22 << 25.79 << -80.22 << 12186.4186;
        QTest::newRow("north one degree") << 26.79 << -80.22 << 25.79 << -80.22 << 110792.4704;
        QTest::newRow("Miami") << 25.7743 << -80.1937 << 25.79 << -80.22 << 3159.7348;
        QTest::newRow("San Francisco") << 37.8063 << -122.4659 << 25.79 << -80.22 << 4176677.2174;
        QTest::newRow("under a mile") << 25.8 << -80.22 << 25.79 << -80.22 << 1107.8486;
        // Along the equator the usual formula would divide by zero. The expected value is one
        // degree of a circle with the radius 6378137 m.
        QTest::newRow("both on the equator") << 0.0 << 0.0 << 0.0 << 1.0 << 111319.4908;
        // Equal points also lead to a division of zero by zero in the formula, so the result must
        // be a plain 0 and not NaN.
        QTest::newRow("coincident") << 25.79 << -80.22 << 25.79 << -80.22 << 0.0;
        // For points almost opposite each other the iteration does not settle, and the result is
        // NaN instead of a wrong distance.
        QTest::newRow("nearly antipodal: no convergence") << 0.0 << 0.0 << 0.5 << 179.7 << kNaN;
        QTest::newRow("NaN latitude") << kNaN << -80.22 << 25.79 << -80.22 << kNaN;
        QTest::newRow("NaN longitude") << 25.9 << kNaN << 25.79 << -80.22 << kNaN;
    }
    void distVincenty()
    {
        QFETCH(double, lat1);
        QFETCH(double, lon1);
        QFETCH(double, lat2);
        QFETCH(double, lon2);
        QFETCH(double, metres);
        const double value = Util::distVincenty(lat1, lon1, lat2, lon2);
        if (std::isnan(metres))
            QVERIFY2(std::isnan(value), qPrintable(QString::number(value)));
        else
            QVERIFY2(std::fabs(value - metres) < 1e-3, qPrintable(QString::number(value, 'f', 6)));
    }

    // Station position first, user position second, all as text. Miles are cut and not rounded:
    // 12186.42 m / 1609.344 = 7.57 gives "7".
    void getDistance_data()
    {
        QTest::addColumn<QString>("lat1");
        QTest::addColumn<QString>("lon1");
        QTest::addColumn<QString>("lat2");
        QTest::addColumn<QString>("lon2");
        QTest::addColumn<QString>("miles");
        // The usual user position; most rows change only the station.
        const QString lat = QStringLiteral("25.79"), lon = QStringLiteral("-80.22");
        QTest::newRow("12186.42 m") << "25.9"
                                    << "-80.22" << lat << lon << "7";
        QTest::newRow("110792.47 m") << "26.79"
                                     << "-80.22" << lat << lon << "68";
        QTest::newRow("3159.73 m") << "25.7743"
                                   << "-80.1937" << lat << lon << "1";
        QTest::newRow("4176677.22 m") << "37.8063"
                                      << "-122.4659" << lat << lon << "2595";
        // Anything under a mile gives the same "10000" as an unknown position, so a station at the
        // user's feet sorts last.
        QTest::newRow("1107.85 m") << "25.8"
                                   << "-80.22" << lat << lon << "10000";
        QTest::newRow("coincident") << "25.79"
                                    << "-80.22" << lat << lon << "10000";
        // A first latitude between -1 and 1 counts as no position. Thus 0.5 and -0.9 are not
        // measured, while -1.0 is.
        QTest::newRow("within a degree of the equator") << "0.5"
                                                        << "-80" << lat << lon << "10000";
        QTest::newRow("just south of the equator") << "-0.9"
                                                   << "-80" << lat << lon << "10000";
        QTest::newRow("one degree south is measured") << "-1.0"
                                                      << "-80.22" << lat << lon << "1841";
        QTest::newRow("user position unknown") << "25.9"
                                               << "-80.22"
                                               << "NaN"
                                               << "NaN"
                                               << "10000";
        QTest::newRow("user longitude unknown") << "37.8063"
                                                << "-122.4659" << lat << "NaN"
                                                << "10000";
        QTest::newRow("station without position") << ""
                                                  << "" << lat << lon << "10000";
        QTest::newRow("station latitude NaN") << "NaN"
                                              << "-80.22" << lat << lon << "10000";
        // Only the first latitude has to be a decimal number. This text means 25.9 and would
        // otherwise give "7", as the next two rows do with such texts in the other places.
        QTest::newRow("DMS first latitude: not computed") << "25 54 0 N"
                                                          << "-80.22" << lat << lon << "10000";
        QTest::newRow("DMS longitude is read") << "25.9"
                                               << "80 13 12 W" << lat << lon << "7";
        // 25 + 47/60 + 24/3600 = 25.79 and 80 + 13/60 + 12/3600 = 80.22, so the result equals that
        // of the first row.
        QTest::newRow("DMS second position is read") << "25.9"
                                                     << "-80.22"
                                                     << "25 47 24 N"
                                                     << "80 13 12 W"
                                                     << "7";
        // These four rows close in on the limit. The metres are rounded to two decimals and then
        // cut to whole metres: 1609.997 becomes 1610.00 and counts as a mile, while 1609.26
        // becomes 1609 and does not.
        QTest::newRow("1609.26 m: under a mile") << "25.804526"
                                                 << "-80.22" << lat << lon << "10000";
        QTest::newRow("1609.995 m: still 1609 whole metres") << "25.80453262"
                                                             << "-80.22" << lat << lon << "10000";
        QTest::newRow("1609.997 m: two decimals make 1610") << "25.80453264"
                                                            << "-80.22" << lat << lon << "1";
        QTest::newRow("1610.26 m: one mile") << "25.804535"
                                             << "-80.22" << lat << lon << "1";
        // distVincenty gives NaN here, which must turn into "10000" and not into a text such as
        // "nan".
        QTest::newRow("nearly antipodal: no convergence") << "1.0"
                                                          << "0"
                                                          << "-0.5"
                                                          << "179.7"
                                                          << "10000";
    }
    void getDistance()
    {
        QFETCH(QString, lat1);
        QFETCH(QString, lon1);
        QFETCH(QString, lat2);
        QFETCH(QString, lon2);
        QFETCH(QString, miles);
        QCOMPARE(Util::getDistance(lat1, lon1, lat2, lon2), miles);
    }

    void sortACOrders_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QStringList>("expected");
        // By distance the rows are b 7, C 40, a 300 and D 10000. Sorted as text, "10000" would
        // come first, so these lists also prove the comparison by value.
        const QStringList asc{"b", "C", "a", "D"}, desc{"D", "a", "C", "b"};
        QTest::newRow("numeric ASC") << "Distance"
                                     << "ASC" << true << asc;
        QTest::newRow("numeric desc") << "Distance"
                                      << "desc" << true << desc;
        QTest::newRow("numeric Desc") << "Distance"
                                      << "Desc" << true << desc;
        QTest::newRow("numeric DESC") << "Distance"
                                      << "DESC" << true << desc;
        // Only the word "desc", in upper or lower case and without blanks around it, reverses the
        // order. Every other text here means ascending.
        QTest::newRow("down is ascending") << "Distance"
                                           << "down" << true << asc;
        QTest::newRow("empty order is ascending") << "Distance"
                                                  << "" << true << asc;
        QTest::newRow("descending with blanks is ascending") << "Distance"
                                                             << " DESC" << true << asc;
        // Sorting by character code would put the capitals C and D before a and b.
        QTest::newRow("text ignores case") << "StationDescription"
                                           << "ASC" << false << QStringList{"a", "b", "C", "D"};
        QTest::newRow("text descending") << "StationDescription"
                                         << "DESC" << false << QStringList{"D", "C", "b", "a"};
        // Lat "9.5" < "10.25" < "100" by value, unlike their text.
        QTest::newRow("number-valued text by value")
            << "Lat"
            << "ASC" << true << QStringList{"a", "D", "C", "b"};
        // As text "10.25" comes before "100", because the point sorts before the digit 0, and both
        // come before "9".
        QTest::newRow("number-valued text as text")
            << "Lat"
            << "ASC" << false << QStringList{"C", "b", "a", "D"};
    }
    void sortACOrders()
    {
        QFETCH(QString, field);
        QFETCH(QString, order);
        QFETCH(bool, numeric);
        QFETCH(QStringList, expected);
        ObservableList list(&TideStation::staticMetaObject);
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Added in the order C, a, b, D, which is none of the expected orders, so a sort that did
        // nothing would fail in every row.
        list.addItem(station("C", 40, "10.25"));
        list.addItem(station("a", 300, "9"));
        list.addItem(station("b", 7, "100"));
        list.addItem(station("D", 10000, "9.5"));
        // The list is sorted in place and the same pointer comes back, so calls can be chained.
        QCOMPARE(Util::sortAC(&list, field, order, numeric), &list);
        QCOMPARE(shownDescriptions(list), expected);
    }

    // sortAC does more than order the rows once: the order stays in force for rows added later,
    // next to a filter that was set before.
    void sortACPlacesLateAdditionsAndKeepsTheFilter()
    {
        ObservableList list(&TideStation::staticMetaObject);
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setFilter([](const QObject *r) {
            return !static_cast<const TideStation *>(r)->StationDescription.startsWith(u'x');
        });
        for (const auto &[name, miles] : {std::pair{"far", 900}, {"near", 3}, {"xhidden", 1}})
            list.addItem(station(QString::fromLatin1(name), miles));
        Util::sortAC(&list, QStringLiteral("Distance"), QStringLiteral("ASC"), true);
        // "xhidden" has the shortest distance, so it would lead the list if sorting had dropped
        // the filter.
        QCOMPARE(shownDescriptions(list), (QStringList{"near", "far"}));

        // Added out of order on purpose: these rows belong in the middle, at the end and at the
        // front, and the last one must stay hidden.
        list.addItem(station(QStringLiteral("middle"), 40));
        list.addItem(station(QStringLiteral("nowhere"), 10000));
        list.addItem(station(QStringLiteral("closest"), 1));
        list.addItem(station(QStringLiteral("xlate"), 2));
        QCOMPARE(shownDescriptions(list),
                 (QStringList{"closest", "near", "middle", "far", "nowhere"}));
        // source() also counts the filtered rows: three from the start and four added later, two
        // of them hidden.
        QCOMPARE(list.source().size(), 7);

        // Replacing the sort re-sorts at once; the filter still holds.
        Util::sortAC(&list, QStringLiteral("Distance"), QStringLiteral("desc"), true);
        QCOMPARE(shownDescriptions(list),
                 (QStringList{"nowhere", "far", "middle", "near", "closest"}));
    }

    void appVersionFromTheDescriptor()
    {
        // The expected version is a string macro set by the build, so the test needs no change
        // when the version does.
        QCOMPARE(Util().getAppVersion(), QStringLiteral(MARLUNE_PROJECT_VERSION));
    }

    // Only the exact text "Curr" gives the current icon. Other case, a trailing blank or an empty
    // type all fall back to the tide icon.
    void menuIcon_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("icon");
        QTest::newRow("Curr") << "Curr"
                              << "currenticon.png";
        QTest::newRow("curr") << "curr"
                              << "tideicon.png";
        QTest::newRow("CURR") << "CURR"
                              << "tideicon.png";
        QTest::newRow("Curr with blank") << "Curr "
                                         << "tideicon.png";
        QTest::newRow("Tide") << "Tide"
                              << "tideicon.png";
        QTest::newRow("empty") << ""
                               << "tideicon.png";
    }
    void menuIcon()
    {
        QFETCH(QString, type);
        QFETCH(QString, icon);
        QCOMPARE(TideListViewController::menuIcon(type), icon);
    }

    // A density between two sizes takes the smaller icon, as 200 does with 160, and one above the
    // largest size stays at 320.
    void searchIcon_data()
    {
        QTest::addColumn<double>("density");
        QTest::addColumn<QString>("icon");
        QTest::newRow("160") << 160.0 << "search160.png";
        QTest::newRow("200") << 200.0 << "search160.png";
        QTest::newRow("240") << 240.0 << "search240.png";
        QTest::newRow("320") << 320.0 << "search320.png";
        QTest::newRow("480") << 480.0 << "search320.png";
    }
    void searchIcon()
    {
        QFETCH(double, density);
        QFETCH(QString, icon);
        QCOMPARE(TideListViewController::searchIcon(density), icon);
    }
};

// Runs the tests with a core application only, which is enough because nothing here opens a
// window.
QTEST_GUILESS_MAIN(TestUtil)
#include "tst_util.moc"
