// What a boater reads and hears: rows named by their kind, station names that keep what
// tells them apart, search results best match first, and the line above the events.
#include "Formatter.h"
#include "StationName.h"
#include "comps/Marluneobj.h"
#include "comps/TideStation.h"
#include "views/DayLine.h"
#include "views/StationSearch.h"

#include <QTest>

namespace {

// The no-break space that expected phrases carry in place of plain spaces.
const QChar nb = QChar::Nbsp;

/** @p text with its spaces unbreakable, as a phrase of the day line. */
QString held(QString text)
{
    return text.replace(QLatin1Char(' '), nb);
}

// The parent owns the new row, so callers keep plain pointers and delete nothing. The date is text
// in month/day form, as the day line tests compare it.
Marluneobj *row(const char *date, const char *kind, const char *time, const char *pred,
                QObject *parent)
{
    auto *r = new Marluneobj(parent);
    r->date = QString::fromLatin1(date);
    r->highlow = QString::fromLatin1(kind);
    r->time = QString::fromLatin1(time);
    r->pred = QString::fromUtf8(pred);
    return r;
}

} // namespace

// Each function ending in _data feeds the test of the same name, which runs once per row; the
// column names there must match the QFETCH names here.
class TestReadable : public QObject
{
    Q_OBJECT

private slots:
    // The spoken form keeps the time and number as written and spells out the rest: "ft" becomes
    // "feet", "m" becomes "meters", "Max" becomes "Maximum", and the second word of the kind goes
    // to lower case.
    void rowsSayTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("pred");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("high") << "High Tide"
                              << "1:05 AM"
                              << "5.06 ft"
                              << "High tide, 1:05 AM, 5.06 feet";
        // The minus sign must survive, as it is all that tells a tide below datum from one above
        // it.
        QTest::newRow("low below datum") << "Low Tide"
                                         << "6:30 PM"
                                         << "-1.70 ft"
                                         << "Low tide, 6:30 PM, -1.70 feet";
        // A 24-hour time passes through unchanged.
        QTest::newRow("metric") << "High Tide"
                                << "13:05"
                                << "1.54 m"
                                << "High tide, 13:05, 1.54 meters";
        QTest::newRow("ebb") << "Max Ebb"
                             << "3:12 PM"
                             << "-4.4 knots"
                             << "Maximum ebb, 3:12 PM, -4.4 knots";
        QTest::newRow("flood") << "Max Flood"
                               << "9:40 AM"
                               << "3.3 knots"
                               << "Maximum flood, 9:40 AM, 3.3 knots";
        // A kind of one word, with a value of zero that is still spoken.
        QTest::newRow("slack") << "Slack"
                               << "1:05 PM"
                               << "0.0 knots"
                               << "Slack, 1:05 PM, 0.0 knots";
        // Sun and moon rows carry their name as their value: said once.
        QTest::newRow("sunrise") << "Sunrise"
                                 << "7:24 AM"
                                 << "Sunrise"
                                 << "Sunrise, 7:24 AM";
    }

    void rowsSayTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, time);
        QFETCH(QString, pred);
        QFETCH(QString, spoken);
        // A mismatch is reported under the row's name, so the names should say what the row is
        // about.
        QCOMPARE(Formatter::spokenEvent(kind, time, pred), spoken);
    }

    // A full name is split in two: the place, which is the first part plus any distance or
    // bearing, and the setting, which is what follows. A state passed in is taken off the
    // setting's end, since it is shown elsewhere; with an empty state the setting keeps it.
    void namesKeepWhatTellsStationsApart_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("setting");
        QTest::newRow("town in a bay") << "San Francisco, San Francisco Bay, California"
                                       << ""
                                       << "San Francisco"
                                       << "San Francisco Bay, California";
        // The same name as the row above, now with the state given: only ", California" goes from
        // the setting.
        QTest::newRow("state shown beside") << "San Francisco, San Francisco Bay, California"
                                            << "California"
                                            << "San Francisco"
                                            << "San Francisco Bay";
        // The second part is a distance, so it joins the place. What remains is the state and
        // "Current", which are dropped together and leave the setting empty.
        QTest::newRow("distance and bearing stay with the place")
            << "Golden Gate Bridge, 0.46 Nm E of, California Current"
            << "California"
            << "Golden Gate Bridge, 0.46 Nm E of"
            << "";
        // Differs from the row above in distance and bearing, so the two places read differently.
        // With no state given, "California Current" stays.
        QTest::newRow("another distance") << "Golden Gate Bridge, 0.88 Nm NE of, California Current"
                                          << ""
                                          << "Golden Gate Bridge, 0.88 Nm NE of"
                                          << "California Current";
        // The state and "Current" go, but the bin that follows them is kept and moves up behind
        // "Astoria".
        QTest::newRow("bin tells it apart") << "Hell Gate, Astoria, New York Current (bin 6)"
                                            << "New York"
                                            << "Hell Gate"
                                            << "Astoria (bin 6)";
        // Place and state equal the row above, so the bin in the setting is the only thing that
        // separates the two stations.
        QTest::newRow("its twin without a bin") << "Hell Gate, Astoria, New York Current"
                                                << "New York"
                                                << "Hell Gate"
                                                << "Astoria";
        // The distance is recognised in another spelling too, with a lower-case direction and a
        // depth in brackets that stays with it.
        QTest::newRow("small word and depth")
            << "Hog Point, 0.6 n.mi. north of (Depth 41ft), Patuxent River, Maryland Current"
            << "Maryland"
            << "Hog Point, 0.6 n.mi. north of (Depth 41ft)"
            << "Patuxent River";
        // A lone "off" between commas also belongs to the place, though it has no number.
        QTest::newRow("off") << "Golden Gate Point, off, Sarasota Bay, Florida Current"
                             << ""
                             << "Golden Gate Point, off"
                             << "Sarasota Bay, Florida Current";
        QTest::newRow("place and state only") << "Dauphin Island Hydro, Alabama"
                                              << "Alabama"
                                              << "Dauphin Island Hydro"
                                              << "";
        // The state must match as a whole: "Virginia Beach" begins with "Virginia" but is a place
        // and stays entire.
        QTest::newRow("a state that only starts the same") << "Kent Point, Virginia Beach"
                                                           << "Virginia"
                                                           << "Kent Point"
                                                           << "Virginia Beach";
    }

    void namesKeepWhatTellsStationsApart()
    {
        QFETCH(QString, name);
        QFETCH(QString, state);
        QFETCH(QString, place);
        QFETCH(QString, setting);
        // The place comes from the name alone; only the setting depends on the state.
        QCOMPARE(StationName::place(name), place);
        QCOMPARE(StationName::setting(name, state), setting);
    }

    // Pits closeness against quality of match: the best match is the farthest station and the
    // nearest is a weaker one, so sorting by distance alone would fail.
    void searchRanksByMatchThenDistance()
    {
        // Stations going north from Miami, so the list comes nearest first as written here;
        // the search puts the whole place first, then prefixes, word starts and the rest.
        const char *names[] = {
            "South San Francisco, San Francisco Bay, California", // word start, nearest
            "Sansan Francisco Point, Nowhere",                    // inside a word
            "San Francisco Pier 1, California",                   // prefix
            "Miami, Florida",                                     // no match
            "San Francisco Bar, California",                      // prefix, farther
            "San Francisco, San Francisco Bay, California",       // the whole place, farthest
        };
        std::vector<std::unique_ptr<TideStation>> stations;
        double lat = 26;
        for (const char *n : names) {
            auto s = std::make_unique<TideStation>();
            s->StationDescription = QString::fromLatin1(n);
            // The latitude is raised before it is used, so the six stations lie at 27 to 32
            // degrees. From 25.79 the first is about 1.2 degrees away and the last about 6.2.
            s->Lat = QString::number(lat += 1);
            s->Lon = QStringLiteral("-80.2");
            stations.push_back(std::move(s));
        }
        StationSearch search;
        // The search takes over the stations, so the vector must not be used after this. The two
        // numbers are the latitude and longitude that distances are measured from.
        search.setStations(std::move(stations), 25.79, -80.22);
        // Typed in lower case, so matching has to ignore case.
        search.search(QStringLiteral("san francisco"));
        QStringList found;
        for (int i = 0; i < search.count(); ++i)
            found << search.get(i)->StationDescription;
        // Compares the whole list, so it also proves that Miami is left out and that no station
        // comes twice. The two prefix matches, at 29 and 31 degrees, keep their order by distance.
        QCOMPARE(found,
                 (QStringList{"San Francisco, San Francisco Bay, California",
                              "San Francisco Pier 1, California", "San Francisco Bar, California",
                              "South San Francisco, San Francisco Bay, California",
                              "Sansan Francisco Point, Nowhere"}));
        // The full name, typed whole, is first too.
        search.search(QStringLiteral("San Francisco, San Francisco Bay, California"));
        QCOMPARE(search.get(0)->StationDescription,
                 QStringLiteral("San Francisco, San Francisco Bay, California"));
    }

    // The arguments of dayLine are the rows, the day shown, today's date and the now line. The now
    // line appears only when the two dates are equal; otherwise the line gives the shown day's
    // extremes.
    void dayLineIsTheNowLineOnlyToday()
    {
        // Owns the rows and deletes them when the test ends; the list holds bare pointers.
        QObject owner;
        const QList<const Marluneobj *> rows{
            row("12/26", "High Tide", "1:50 AM", "5.15 ft", &owner),
            row("12/26", "Low Tide", "6:21 AM", "2.82 ft", &owner),
            row("12/26", "High Tide", "12:24 PM", "6.70 ft", &owner),
            row("12/26", "Sunset", "4:57 PM", "Sunset", &owner),
            row("12/26", "Low Tide", "7:17 PM", "-1.37 ft", &owner),
            row("12/27", "Low Tide", "8:04 PM", "-0.85 ft", &owner), // the next day's
            row("12/27", "High Tide", "1:20 PM", "6.13 ft", &owner),
        };
        // The 26th is the day shown throughout, and passing the 26th or the 25th as today switches
        // between the two forms. Its tide values are 5.15, 2.82, 6.70 and -1.37, hence the
        // expected range of -1.37 to 6.70; the sunset row has no height to count.
        const QDate dec25(2026, 12, 25), dec26(2026, 12, 26);
        // Written with plain spaces. The expected result has unbreakable ones inside each phrase
        // and plain ones around the dot, so a narrow screen can break the line only between
        // phrases.
        const QString now = QStringLiteral("5.2 ft and rising · Low 6:30 PM in 6 h 44 min");
        // Today: the now line, each phrase on one line.
        QCOMPARE(dayLine(rows, dec26, dec26, now),
                 held("5.2 ft and rising") + " · " + held("Low 6:30 PM in 6 h 44 min"));
        // Another day: that day's range, never today's countdown.
        QCOMPARE(dayLine(rows, dec26, dec25, now),
                 "12/26 · " + held("Lowest -1.37 ft") + " · " + held("Highest 6.70 ft"));
        // A day with no rows yet says nothing.
        QCOMPARE(dayLine({}, dec26, dec25, now), QString());
    }

    // Rows in knots give the strongest flow each way instead of lowest and highest. Of the floods
    // 2.1 and 3.3 the larger wins; of the ebbs -4.5 and -4.7 the more negative does, and its sign
    // is kept. Slack rows play no part.
    void dayLineOfACurrent()
    {
        QObject owner;
        const QList<const Marluneobj *> rows{
            row("06/02", "Max Flood", "3:10 AM", "2.1 knots", &owner),
            row("06/02", "Slack", "6:00 AM", "0.0 knots", &owner),
            row("06/02", "Max Ebb", "9:02 AM", "-4.5 knots", &owner),
            row("06/02", "Max Flood", "3:40 PM", "3.3 knots", &owner),
            row("06/02", "Max Ebb", "9:30 PM", "-4.7 knots", &owner),
        };
        // The day shown is one after today, so the empty now line is not needed.
        QCOMPARE(dayLine(rows, QDate(2026, 6, 2), QDate(2026, 6, 1), QString()),
                 "06/02 · " + held("Strongest flood 3.3 knots") + " · " +
                     held("Strongest ebb -4.7 knots"));
    }
};

// Starts a core application without a GUI, so nothing tested here may need windows or fonts.
QTEST_GUILESS_MAIN(TestReadable)
#include "tst_readable.moc"
