// Settings, now line, printable table, export, search and nearby, against the real server.
#include "Marlune.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "predictions/ViewHelpers.h"
#include "services/DisplayPrefs.h"
#include "services/TideServer.h"
#include "support/TestApp.h"
#include "support/TestMain.h"
#include "views/DateChoice.h"
#include "views/StationNow.h"
#include "views/StationSearch.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace {

// Both names go into feed queries as they stand, so they must match the server's spelling. The
// commas matter as well: the export test relies on them for quoting in CSV and escaping in the
// calendar file.
const QString kSanFrancisco = QStringLiteral("San Francisco, San Francisco Bay, California");
const QString kHellGate = QStringLiteral("Hell Gate (off Mill Rock), New York Current");

// Returns a change to the settings that TestApp applies before the app starts, making it run the
// tide server program built with the tests. Tests that need no predictions create TestApp without
// it.
std::function<void(Settings &)> localServer()
{
    return [](Settings &s) {
        s.tideServer = QStringLiteral("local");
        s.tideServerProgram = QStringLiteral(MARLUNE_TIDED_PATH);
    };
}

/** A GET of our own to the app's tide server. */
QByteArray fetch(Marlune &app, const QString &pathAndQuery)
{
    // The path is simply appended to the server's address, so it has to begin with a slash and
    // already be percent-encoded.
    QNetworkReply *reply =
        app.network()->get(QNetworkRequest(QUrl(app.tideServerUrl().toString() + pathAndQuery)));
    // After 20 seconds the result is empty, which feedEvents turns into an empty list.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 20000))
        return {};
    // The deletion waits for the event loop, so the reply can still be read on the next line.
    reply->deleteLater();
    return reply->readAll();
}

// One entry of the feed. The four texts are kept as the server wrote them, so they can be compared
// directly with what the app shows; at is the same moment in a form that can be calculated with.
struct Event
{
    QDateTime at;
    QString time, pred, highlow, date;
};

// Asks the server directly, bypassing the app's views, for the events from first to last with both
// days included. extra is added to the query unchanged, so it has to start with an ampersand, as
// in "&units=metric".
QList<Event> feedEvents(Marlune &app, const QString &station, const QString &first,
                        const QString &last, const QString &extra = {})
{
    // The four values go into one arg call on purpose. An encoded name contains sequences such as
    // %20 and %2C, and a chain of single arg calls would take those for further place markers.
    const QByteArray xml = fetch(
        app, QStringLiteral("/getmarlune.php?st=%1&startdate=%2&enddate=%3%4")
                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(station)), first, last, extra));
    QXmlStreamReader x(xml);
    QList<Event> out;
    // Steps into the root element; each child of it is then one event. With an empty or broken
    // document the loop does not run, or ends early.
    x.readNextStartElement();
    while (x.readNextStartElement()) {
        Event e;
        while (x.readNextStartElement()) {
            // Reading the text also consumes the closing tag, which the inner loop needs to reach
            // the next sibling. It is done for unknown elements too, and their text is dropped.
            const QString name = x.name().toString(), text = x.readElementText();
            if (name == u"pubDate") {
                e.at = QDateTime::fromString(text, Qt::RFC2822Date);
                // Cut to the whole minute, the precision of the times on screen: 10:45:40 becomes
                // 10:45:00. The tests cut their clock in the same way before they count.
                e.at = e.at.addSecs(-e.at.time().second());
            } else if (name == u"time") {
                e.time = text;
            } else if (name == u"pred") {
                e.pred = text;
            } else if (name == u"highlow") {
                e.highlow = text;
            } else if (name == u"date") {
                e.date = text;
            }
        }
        out.append(e);
    }
    return out;
}

/** "3 h 51 min" by hand, for the expected lines. */
QString span(qint64 minutes)
{
    // 45 gives "45 min", 120 gives "2 h" without a minutes part, and 231 gives "3 h 51 min".
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    return minutes % 60 ? QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60)
                        : QStringLiteral("%1 h").arg(minutes / 60);
}

/** Great-circle miles by the haversine formula: a second way to the distances. */
double haversineMiles(double lat1, double lon1, double lat2, double lon2)
{
    // d turns degrees into radians, and r sets the unit of the result to miles. One degree of
    // latitude comes to 3958.8 * pi / 180, about 69.1 miles.
    const double r = 3958.8, d = M_PI / 180;
    // Zero for two equal points, which makes the distance zero, and larger the further apart they
    // are.
    const double a =
        std::pow(std::sin((lat2 - lat1) * d / 2), 2) +
        std::cos(lat1 * d) * std::cos(lat2 * d) * std::pow(std::sin((lon2 - lon1) * d / 2), 2);
    return 2 * r * std::asin(std::sqrt(a));
}

QString detailText(const TestApp &t, const char *name)
{
    return textOf(t, QString::fromLatin1(name));
}

/** The detail view's now line as its controller holds it. */
QString nowText(const TestApp &t)
{
    // Null when the current controller has no such property. The text is empty then, just as it is
    // before the first predictions have arrived, so tests poll until it is not.
    const auto *now = t.controller()->property("now").value<StationNow *>();
    return now ? now->text() : QString();
}

/**
 * Writes @p typed into the path field @p fieldName, taps the save-location button
 * @p buttonName beside it, checks that its dialog offers @p offered, and answers it with
 * @p chosen as a user's pick would.
 */
void chooseInDialog(const TestApp &t, const QString &buttonName, const QString &fieldName,
                    const QString &typed, const QString &offered, const QString &filter,
                    const QString &chosen, const QString &png)
{
    // A failed check in here returns from this helper and not from the test that called it, so the
    // caller has to ask QTest::currentTestFailed afterwards.
    QQuickItem *field = t.find(fieldName);
    QVERIFY(field);
    field->setProperty("text", typed);
    // Setting the text from code does not count as finished editing, so the signal is raised by
    // name; without it the typed path would not be taken over.
    QMetaObject::invokeMethod(field, "editingFinished");
    QQuickItem *button = t.find(buttonName);
    QVERIFY(button);
    QVERIFY2(button->width() >= 48 && button->height() >= 48,
             qPrintable(QStringLiteral("%1x%2").arg(button->width()).arg(button->height())));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Choose where to save"));
    QVERIFY(!t.grab(png).isEmpty());

    t.tap(button);
    // Looked for below the button, so each save-location button is checked against its own dialog
    // and not against another one of the same name.
    QObject *dialog = button->findChild<QObject *>(QStringLiteral("saveLocationDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("visible").toBool());
    // Folder and file are checked apart, because the typed folder may not exist and the dialog
    // then has to start in one that does.
    QCOMPARE(dialog->property("currentFolder").toUrl(),
             QUrl::fromLocalFile(QFileInfo(offered).path()));
    QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(offered));
    // A list from QML can arrive wrapped in a QJSValue, which does not convert to a string list by
    // itself. It is unwrapped first; a plain list passes through as it is.
    QVariant filters = dialog->property("nameFilters");
    if (filters.metaType() == QMetaType::fromType<QJSValue>())
        filters = filters.value<QJSValue>().toVariant();
    QCOMPARE(filters.toStringList(), QStringList{filter});
    QVERIFY(!t.grab(png + "-dialog").isEmpty());

    // The pick is made by setting the file and raising accepted by name, in that order, since the
    // handler reads the selected file. No click inside the dialog is needed.
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(chosen));
    QMetaObject::invokeMethod(dialog, "accepted");
    QMetaObject::invokeMethod(dialog, "close");
    QCOMPARE(field->property("text").toString(), chosen);
}

} // namespace

class TestBoater : public QObject
{
    Q_OBJECT

private slots:
    // Puts the real clocks back after each data row. This matters beyond order:
    // nowLineFollowsTheMinute installs clocks that refer to a local variable of the test, which is
    // gone once the test has returned.
    void cleanup()
    {
        StationNow::setClock({});
        DateChoice::setClock({});
    }

    void nowLineAtAFixedClock_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QDateTime>("now");
        // A pattern for the part of the line before the countdown; the countdown itself is worked
        // out from the feed.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("countsTo"); // the kinds the line counts down to
        QTest::addColumn<QString>("note");     // what the heights are, under the table
        QTest::addColumn<QString>("png");
        // The offset is written out, so the moment is the same whatever time zone the test machine
        // is in.
        QTest::newRow("tide") << kSanFrancisco
                              << QDateTime::fromString("2026-12-23T12:00:00-08:00", Qt::ISODate)
                              << R"(^-?\d+\.\d ft and (rising|falling)$)"
                              << "High Tide|Low Tide"
                              << "Heights in feet above Mean Lower Low Water"
                              << "detail-now-tide";
        // The 20 seconds past the minute are useful: they make a difference wherever the test or
        // the app forgets to cut the clock to whole minutes. The two directions allowed, 50 and
        // 230 degrees, are opposite each other.
        QTest::newRow("current") << kHellGate
                                 << QDateTime::fromString("2026-06-01T10:45:20-04:00", Qt::ISODate)
                                 << R"(^(Flood|Ebb) \d+\.\d knots at (50|230)°$)"
                                 << "Slack"
                                 << "Speeds in knots, flood positive"
                                 << "detail-now-current";
        // Kartverket's heights are on its chart datum, which the default MLLW is not.
        QTest::newRow("tide on a chart datum")
            << QStringLiteral("Bergen, Vestland, Norway")
            << QDateTime::fromString("2026-07-01T12:00:00+02:00", Qt::ISODate)
            << R"(^-?\d+\.\d\d m and (rising|falling)$)"
            << "High Tide|Low Tide"
            << "Heights in metres above Chart Datum (MLLW is not known here)"
            << "detail-now-chart-datum";
    }

    void nowLineAtAFixedClock()
    {
        QFETCH(QString, station);
        QFETCH(QDateTime, now);
        QFETCH(QString, level);
        QFETCH(QString, countsTo);
        QFETCH(QString, note);
        QFETCH(QString, png);
        // Both clocks are fixed before the app is created, so that nothing in it starts from the
        // real time. One gives the moment for the now line, the other the day the views open on.
        StationNow::setClock([now] { return now; });
        DateChoice::setClock([now] { return now.toLocalTime().date(); });
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        // Everything below needs predictions, and feedEvents needs the server's address, so the
        // test waits until the server is ready.
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);

        // The test owns the station; openDetail gets a plain pointer, so the station has to
        // outlive the steps on the detail view.
        std::unique_ptr<TideStation> s(makeStation(station));
        QVERIFY(openDetail(t, s.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!nowText(t).isEmpty(), 20000);
        const QString line = nowText(t);
        // Each phrase of the line holds together: its spaces do not break.
        QTRY_COMPARE(detailText(t, "lblNow").replace(QChar::Nbsp, u' '), line);

        // The next event the line names is the feed's own, counted from the fixed clock.
        const QString day = now.date().toString(Qt::ISODate);
        // Asks for three days, starting with the date in the clock's own offset. Even late in the
        // evening there is then a next event to find.
        const auto events =
            feedEvents(t.app(), station, day, now.date().addDays(2).toString(Qt::ISODate));
        const QStringList kinds = countsTo.split(u'|');
        // The clock is cut to its minute like the events: 10:45:20 counts as 10:45:00. Being
        // strictly later, an event in the current minute is not the next one any more.
        const auto next = std::find_if(events.begin(), events.end(), [&](const Event &e) {
            return kinds.contains(e.highlow) && e.at > now.addSecs(-now.time().second());
        });
        QVERIFY(next != events.end());
        // Both moments lie on whole minutes, so the division loses nothing.
        const qint64 minutes = now.addSecs(-now.time().second()).secsTo(next->at) / 60;
        QString kind = next->highlow;
        // The now line uses the short kind: "High Tide" becomes "High", while "Slack" has nothing
        // to remove.
        kind.remove(QStringLiteral(" Tide"));
        // The last word of the feed's time is cut off, since the now line does not repeat it. What
        // remains is the clock time, followed by the span until then.
        const QString expectedTail =
            QStringLiteral(" · %1 %2 in %3")
                .arg(kind, next->time.left(next->time.lastIndexOf(u' ')), span(minutes));
        QVERIFY2(line.endsWith(expectedTail), qPrintable(line + " / " + expectedTail));
        // With the countdown chopped off, the rest has to match the pattern as a whole, because
        // the pattern is anchored at both ends.
        QVERIFY2(QRegularExpression(level).match(line.chopped(expectedTail.size())).hasMatch(),
                 qPrintable(line));

        // The table marks the next event's row, whatever its kind.
        const auto first = std::find_if(events.begin(), events.end(), [&](const Event &e) {
            // Unlike the countdown, the marked row may lie in the current minute: at 10:45:20 the
            // limit is 10:44:21, so an event at 10:45 still counts and one at 10:44 does not.
            // Entries without a value are passed over, and so is sunrise.
            return e.pred != "" && e.highlow != "Sunrise" && e.at > now.addSecs(-59);
        });
        QObject *ctl = t.controller();
        const int marked = ctl->property("nextRow").toInt();
        QVERIFY(marked >= 0);
        ObservableList *rows = ctl->property("dataItems").value<ObservableList *>();
        // Compared by time and kind and not by index, because the table's rows and this feed query
        // need not start at the same entry.
        QCOMPARE(rows->get(marked)->property("time").toString(), first->time);
        QCOMPARE(rows->get(marked)->property("highlow").toString(), first->highlow);
        QTRY_COMPARE(detailText(t, "lblDatumNote"), note);
        QVERIFY(!t.grab(png).isEmpty());

        // The station's facts, a tap away.
        t.tap(t.find(QStringLiteral("butInfo")));
        QTRY_VERIFY(t.find(QStringLiteral("grpFacts")));
        // Each fact is a map with a label and a text. The labels are gathered first, so that a
        // failure can print the ones that were there.
        const QVariantList facts = t.controller()->property("now").value<StationNow *>()->facts();
        QStringList labels;
        for (const QVariant &f : facts)
            labels << f.toMap().value("label").toString();
        QVERIFY2(labels.contains("Position") && labels.contains("Type"),
                 qPrintable(labels.join(',')));
        // contains compares whole maps, so label and text both have to match exactly and the map
        // may hold no other key.
        if (station == kSanFrancisco) // NOAA's number for the San Francisco gauge
            QVERIFY(facts.contains(QVariantMap{{"label", "Station ID"}, {"text", "9414290"}}));
        QVERIFY(!t.grab(png + "-facts").isEmpty());
    }

    void nowLineFollowsTheMinute()
    {
        QDateTime now = QDateTime::fromString("2026-12-23T12:00:00-08:00", Qt::ISODate);
        // Captured by reference: changing now further down moves the app's clock. The fixed-clock
        // test above captures a copy instead.
        StationNow::setClock([&now] { return now; });
        DateChoice::setClock([&now] { return now.toLocalTime().date(); });
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        std::unique_ptr<TideStation> s(makeStation(kSanFrancisco));
        QVERIFY(openDetail(t, s.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!nowText(t).isEmpty(), 30000);
        const QString before = nowText(t);
        now = now.addSecs(60);
        // Called directly by name, so the test does not have to sit through a real minute.
        QMetaObject::invokeMethod(t.controller()->property("now").value<StationNow *>(),
                                  "refresh"); // as the minute timer does
        QTRY_VERIFY(nowText(t) != before);
        // The hours are optional. When they are missing, the first group is empty and toInt makes
        // it 0.
        const QRegularExpression minutes(R"(in (?:(\d+) h )?(\d+) min$)");
        const auto a = minutes.match(before), b = minutes.match(nowText(t));
        QVERIFY(a.hasMatch() && b.hasMatch());
        // Compared in minutes altogether, so a change of hour makes no difference: "3 h 0 min"
        // would be 180 and the 179 after it "2 h 59 min".
        QCOMPARE(b.captured(1).toInt() * 60 + b.captured(2).toInt(),
                 a.captured(1).toInt() * 60 + a.captured(2).toInt() - 1);
    }

    void settingsChangeEveryView()
    {
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        QQuickItem *gear = t.find(QStringLiteral("butSettings"));
        QVERIFY(gear);
        t.tap(gear);
        QVERIFY(t.waitForDepth(2));
        // One choice from each of three groups: units, datum and clock. None of them is what the
        // app starts with, so each tap has to leave a stored key.
        for (const char *choice : {"choice_metric", "choice_MHHW", "choice_24"}) {
            QQuickItem *button = t.find(QString::fromLatin1(choice));
            QVERIFY2(button, choice);
            t.tap(button);
        }
        // The clock is tapped last, so once it has arrived the two choices before it are expected
        // to be in as well.
        QTRY_COMPARE(t.app().displayPrefs()->clock(), QStringLiteral("24"));
        QVERIFY(!t.grab("settings").isEmpty());

        // Stored beside the home view's four keys, which stay as they were.
        const QList<QStringList> stored = storedPrefs(t.storageDir());
        // The order counts here: the first four entries have to be the old keys, with unchanged
        // values.
        QCOMPARE(stored.mid(0, 4), (QList<QStringList>{{"SearchRadius", "200"},
                                                       {"AutoLocate", "true"},
                                                       {"UserLat", "25.79"},
                                                       {"UserLon", "-80.22"}}));
        // Comparing everything from the fifth entry on also shows that no further key was written.
        QCOMPARE(stored.mid(4),
                 (QList<QStringList>{{"Units", "metric"}, {"Datum", "MHHW"}, {"Clock", "24"}}));

        // San Francisco has MHHW; Mayport does not, and keeps its heights on MLLW.
        t.app().pop();
        QVERIFY(t.waitForDepth(1));
        // No fixed clock in this test: the views and the feed query both use the real current day.
        const QDate today = QDate::currentDate();
        // Each station is paired with the query that should produce what the app shows for it. For
        // Mayport the datum is left out, which makes the server answer with heights on the
        // station's own default.
        for (const auto &[station, served] :
             {std::pair{kSanFrancisco, QStringLiteral("&units=metric&datum=MHHW&clock=24")},
              std::pair{QStringLiteral("Mayport, St. Johns River, Florida"),
                        QStringLiteral("&units=metric&clock=24")}}) {
            std::unique_ptr<TideStation> s(makeStation(station));
            QVERIFY(openDetail(t, s.get()));
            const auto expected = feedEvents(t.app(), station, today.toString(Qt::ISODate),
                                             today.addDays(1).toString(Qt::ISODate), served);
            // Guards the comparison below: with an empty feed the loop over the rows would check
            // nothing and still pass.
            QVERIFY(expected.size() > 4);
            // Two digits, a colon, two digits and a word in capitals: a 12-hour time would carry
            // AM or PM between the two.
            QVERIFY(QRegularExpression(R"(^\d\d:\d\d [A-Z]+$)").match(expected[0].time).hasMatch());
            ObservableList *rows = t.controller()->property("dataItems").value<ObservableList *>();
            // The rows arrive after the view has opened. Equal counts are needed before the loop
            // may use the same index for both lists.
            QTRY_COMPARE_WITH_TIMEOUT(rows->count(), expected.size(), 20000);
            for (int i = 0; i < rows->count(); ++i) {
                QCOMPARE(rows->get(i)->property("time").toString(), expected[i].time);
                // Heights are compared for high and low tides; for the other events the time is
                // enough.
                if (expected[i].highlow.endsWith(" Tide")) {
                    QCOMPARE(rows->get(i)->property("pred").toString(), expected[i].pred);
                }
            }
            QTRY_VERIFY_WITH_TIMEOUT(nowText(t).contains(" m and "), 20000);
            // True for Mayport, whose query has no datum. Its note has to name MHHW as the datum
            // that is not known, while for San Francisco the name must not appear.
            const bool lacking = !served.contains("datum");
            QCOMPARE(
                t.controller()->property("now").value<StationNow *>()->datumNote().contains("MHHW"),
                lacking);

            // The graph opens with the same choices, on the datum the station has.
            t.tap(t.find(QStringLiteral("butGraph")));
            QVERIFY(t.waitForDepth(3));
            // The graph view's argument is its address, which has to end with the same choices in
            // the same order as the feed query.
            const QString graph = t.currentView()->property("argument").toString();
            QVERIFY2(graph.endsWith(served), qPrintable(graph));
            // Both views are closed before the next round, since the station belongs to this one
            // and is destroyed at its end.
            t.app().pop();
            QVERIFY(t.waitForDepth(2));
            t.app().pop();
            QVERIFY(t.waitForDepth(1));
        }

        // A second app on the same storage starts with the stored choices.
        DisplayPrefs again(t.storageDir());
        QCOMPARE(again.units(), QStringLiteral("metric"));
        QCOMPARE(again.datum(), QStringLiteral("MHHW"));
    }

    void distanceAndPaletteAreStoredBesideTheOtherChoices()
    {
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        // One button in the action bar, on every view: day, dusk, night and round again.
        QQuickItem *palette = t.find(QStringLiteral("butPalette"));
        QVERIFY(palette);
        QCOMPARE(t.app().displayPrefs()->palette(), QStringLiteral("day"));
        t.tap(palette);
        // Each tap moves one step on. The round is closed further down, where a third tap on the
        // settings view leads from night back to day.
        QTRY_COMPARE(t.app().displayPrefs()->palette(), QStringLiteral("dusk"));
        QCOMPARE(t.window()->color(), QColor(Qt::black)); // dusk lies on black
        t.tap(palette);
        QTRY_COMPARE(t.app().displayPrefs()->palette(), QStringLiteral("night"));
        QVERIFY(!t.grab("palette-night-home").isEmpty());

        t.tap(t.find(QStringLiteral("butSettings")));
        QVERIFY(t.waitForDepth(2));
        t.tap(t.find(QStringLiteral("choice_nm")));
        QTRY_COMPARE(t.app().displayPrefs()->distance(), QStringLiteral("nm"));
        QVERIFY(!t.grab("settings-night").isEmpty());
        // Looked up again and not taken from the pointer above, because the settings view is now
        // on top and the button has to be found from there too.
        QTRY_VERIFY(t.find(QStringLiteral("butPalette")));
        t.tap(t.find(QStringLiteral("butPalette")));
        QTRY_COMPARE(t.app().displayPrefs()->palette(), QStringLiteral("day"));

        const QList<QStringList> stored = storedPrefs(t.storageDir());
        // Stored even though day is also what the app starts with: after a round of taps the
        // choice is the user's own. The position among the keys does not matter here.
        QVERIFY(stored.contains(QStringList{"Palette", "day"}));
        QVERIFY(stored.contains(QStringList{"Distance", "nm"}));
        // A second app on the same storage starts with them.
        DisplayPrefs again(t.storageDir());
        QCOMPARE(again.distance(), QStringLiteral("nm"));
        QCOMPARE(again.palette(), QStringLiteral("day"));
    }

    void monthTablePrintsToPdf()
    {
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        std::unique_ptr<TideStation> s(makeStation(kSanFrancisco));
        QVERIFY(openDetail(t, s.get()));
        QQuickItem *month = t.find(QStringLiteral("butMonth"));
        QVERIFY(month);
        t.tap(month);
        QVERIFY(t.waitForDepth(3));
        // The month's table has to be filled before it can be printed.
        QTRY_VERIFY_WITH_TIMEOUT(!t.controller()->property("loading").toBool(), 20000);
        const QString pdf = QDir(t.storageDir()).filePath("month.pdf");
        // Goes straight to the controller; the way through the path field and its dialog is
        // covered by chosenFileReceivesTheSave.
        t.controller()->setProperty("pdfPath", pdf);
        t.tap(t.find(QStringLiteral("butSavePdf")));
        QTRY_VERIFY(t.find(QStringLiteral("grpPdf"))->isVisible());
        t.tap(t.find(QStringLiteral("butPrint")));
        // Writing runs on after the tap, and the status text is the sign that the file is
        // complete.
        QTRY_VERIFY_WITH_TIMEOUT(t.controller()->property("status").toString().startsWith("Saved"),
                                 30000);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5) == "%PDF-");
        const QString png = QStringLiteral(MARLUNE_SCREENSHOT_DIR "/month-table-page1");
        // Renders the first page with pdftoppm, which therefore has to be installed; if it cannot
        // be started, the result is negative and the check fails. With -singlefile no page number
        // is added, so the picture is the given name plus ".png".
        QCOMPARE(QProcess::execute("pdftoppm", {"-png", "-r", "70", "-f", "1", "-l", "1",
                                                "-singlefile", pdf, png}),
                 0);
        QVERIFY(QFile::exists(png + ".png"));
    }

    void exportFilesAreWrittenAndReadBack_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << "csv";
        QTest::newRow("ics") << "ics";
    }

    void exportFilesAreWrittenAndReadBack()
    {
        QFETCH(QString, format);
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        // Set before the detail view opens. The feed query below asks for metric too, otherwise
        // the values would not agree.
        t.app().displayPrefs()->setUnits(QStringLiteral("metric")); // exports follow the settings
        std::unique_ptr<TideStation> s(makeStation(kSanFrancisco));
        QVERIFY(openDetail(t, s.get()));
        QObject *exporter = t.controller()->property("exporter").value<QObject *>();
        QVERIFY(exporter);
        // The exporter is driven by name here, without its panel; the tests further down go
        // through the buttons and fields.
        QMetaObject::invokeMethod(exporter, "prepare");
        exporter->setProperty("format", format);
        exporter->setProperty("days", 7);
        // The path comes after the format, because choosing a format can change the ending of the
        // file name, as exportsNeverOverwriteBySurprise shows.
        const QString path = QDir(t.storageDir()).filePath("week." + format);
        exporter->setProperty("path", path);
        QMetaObject::invokeMethod(exporter, "save");
        QTRY_VERIFY_WITH_TIMEOUT(exporter->property("status").toString().startsWith("Saved"),
                                 20000);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QDate first = QDate::currentDate();
        // Seven days with both ends included, so the last is today plus 6.
        const auto events = feedEvents(t.app(), kSanFrancisco, first.toString(Qt::ISODate),
                                       first.addDays(6).toString(Qt::ISODate), "&units=metric");
        if (format == u"csv") {
            // The file ends with a line break, which would leave an empty last part; skipping it
            // keeps the count below right. One line less than the total is the header.
            const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QCOMPARE(lines.front(), QStringLiteral("station,time,event,value,unit,datum"));
            QCOMPARE(lines.size() - 1, events.size());
            for (int i = 0; i < events.size(); ++i) {
                // The station's name is quoted for its commas; the rest follows it.
                const QString rest = lines[i + 1].mid(kSanFrancisco.size() + 3);
                // What is left after the name is time, event, value, unit and datum, without
                // commas inside them. The three characters skipped besides the name are its two
                // quotes and the comma.
                const QStringList f = rest.split(u',');
                // Parsed and compared as moments, so the file may write the time in a different
                // form than the feed does.
                QCOMPARE(QDateTime::fromString(f[0], Qt::ISODate), events[i].at);
                QCOMPARE(f[1], events[i].highlow);
                // The feed gives value and unit in one text, the file in two columns, so they are
                // joined with a space. An event without a value has an empty column and an empty
                // text in the feed.
                QCOMPARE(f[2].isEmpty() ? QString() : f[2] + " " + f[3], events[i].pred);
            }
        } else {
            QVERIFY(text.startsWith("BEGIN:VCALENDAR\r\n"));
            QString unfolded = text;
            // Calendar files break long lines with a line end and a space. They are joined again
            // first, since the location could otherwise be split and not be counted.
            unfolded.replace(QStringLiteral("\r\n "), QString());
            // The calendar takes the high and low tides alone, while the CSV has a row for every
            // event of the feed.
            const int tides = int(std::count_if(events.begin(), events.end(), [](const Event &e) {
                return e.highlow.endsWith(" Tide");
            }));
            QCOMPARE(unfolded.count("BEGIN:VEVENT"), tides);
            // In a calendar text a comma has to be escaped with a backslash. One location for each
            // tide shows that no entry lacks it.
            QCOMPARE(unfolded.count("LOCATION:San Francisco\\, San Francisco Bay\\, California"),
                     tides);
        }
    }

    void exportsNeverOverwriteBySurprise()
    {
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        std::unique_ptr<TideStation> s(makeStation(kSanFrancisco));
        QVERIFY(openDetail(t, s.get()));
        t.tap(t.find(QStringLiteral("butExport")));
        QTRY_VERIFY(t.find(QStringLiteral("grpExport")));
        QObject *exporter = t.controller()->property("exporter").value<QObject *>();
        QQuickItem *field = t.find(QStringLiteral("exportPath"));
        const QString csv = QDir(t.storageDir()).filePath(QStringLiteral("mine.csv"));
        field->setProperty("text", csv);
        QMetaObject::invokeMethod(field, "editingFinished");
        // A save that goes says "Saving…" at once, and "Saved to …" when written.
        const auto save = [&] { t.tap(t.find(QStringLiteral("btExportSave"))); };
        // Can be used again for each later save, because "Saving…" replaces the old status at once
        // and does not start with "Saved". Without that, the message of the save before would
        // satisfy it.
        const auto saved = [&] {
            return QTest::qWaitFor(
                [&] { return exporter->property("status").toString().startsWith("Saved"); }, 20000);
        };
        save();
        QVERIFY(saved());

        // The name the user wrote follows the format: the CSV stays as it was.
        t.tap(t.find(QStringLiteral("choice_ics")));
        const QString ics = QDir(t.storageDir()).filePath(QStringLiteral("mine.ics"));
        // Checked without waiting: the field has to show the new ending as soon as the format is
        // tapped, otherwise the next save would go to the CSV.
        QCOMPARE(field->property("text").toString(), ics);
        save();
        QVERIFY(saved());
        QFile written(ics);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().startsWith("BEGIN:VCALENDAR\r\n"));
        QFile first(csv);
        QVERIFY(first.open(QIODevice::ReadOnly));
        // Kept for the comparison after Cancel. The units are changed before the second save, so a
        // file that was overwritten would differ from this.
        const QByteArray csvText = first.readAll();
        QVERIFY(csvText.startsWith("station,time,event,value,unit,datum\r\n"));

        // Saving over a file asks first, in the app's own dialog; Cancel leaves it alone.
        t.app().displayPrefs()->setUnits(QStringLiteral("metric"));
        t.tap(t.find(QStringLiteral("choice_csv")));
        QCOMPARE(field->property("text").toString(), csv);
        save();
        // A closed popup takes its content off the window.
        const auto asking = [&] {
            // The dialog can be missing altogether when it is closed, so not finding it counts as
            // not asking.
            QQuickItem *dialog = t.find(QStringLiteral("replaceDialog"));
            return dialog && dialog->isVisible();
        };
        QTRY_VERIFY(asking());
        QCOMPARE(textOf(t, QStringLiteral("lblReplace")), QStringLiteral("Replace “mine.csv”?"));
        QVERIFY(!t.grab("replace-dialog").isEmpty());
        t.tap(t.find(QStringLiteral("btReplaceCancel")));
        QTRY_VERIFY(!asking());
        // Gives a save that was started in spite of Cancel the time to show up in the file.
        QTest::qWait(500);
        first.seek(0);
        QCOMPARE(first.readAll(), csvText);
        // The status still names the calendar file: a cancelled save leaves the last message as it
        // was.
        QCOMPARE(exporter->property("status").toString(), QStringLiteral("Saved to ") + ics);

        save();
        QTRY_VERIFY(asking());
        t.tap(t.find(QStringLiteral("btReplace")));
        QVERIFY(saved());
        // Closed and opened again by name, so that the read goes to the file that now bears it.
        first.close();
        QVERIFY(first.open(QIODevice::ReadOnly));
        QVERIFY(first.readAll().contains(",m,MLLW\r\n")); // the metric one replaced it
    }

    void exportFallsBackToTheDatumTheStationHas_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("note");
        // The last two columns of the file are unit and datum, so ",m,CD" means metres above Chart
        // Datum.
        QTest::addColumn<QString>("rowsEnd"); // how every tide row of the file ends
        // No units are chosen in this test, so each station comes in those the app starts with for
        // it: feet for Mayport, metres for the stations abroad.
        const QString mayport = QStringLiteral("Mayport, St. Johns River, Florida");
        const QString bergen = QStringLiteral("Bergen, Vestland, Norway");
        // Mayport lacks MHHW: its heights stay on MLLW, and the file says so.
        QTest::newRow("US without MHHW")
            << mayport << "MHHW"
            << "Heights in feet above Mean Lower Low Water (MHHW is not known here)"
            << ",ft,MLLW";
        // Kartverket gives no MLLW or MHHW: its heights stay on its chart datum.
        QTest::newRow("Kartverket, MLLW")
            << bergen << "MLLW"
            << "Heights in metres above Chart Datum (MLLW is not known here)"
            << ",m,CD";
        QTest::newRow("Kartverket, MHHW")
            << bergen << "MHHW"
            << "Heights in metres above Chart Datum (MHHW is not known here)"
            << ",m,CD";
        // The counterpart of the two rows above: Mean Sea Level is known for this station, so the
        // choice is followed and the note has nothing to add in brackets.
        QTest::newRow("Kartverket, MSL") << bergen << "MSL"
                                         << "Heights in metres above Mean Sea Level"
                                         << ",m,MSL";
        QTest::newRow("TICON-4, MLLW") << QStringLiteral("Brest, Brittany, France") << "MLLW"
                                       << "Heights in metres above Mean Lower Low Water"
                                       << ",m,MLLW";
    }

    void exportFallsBackToTheDatumTheStationHas()
    {
        QFETCH(QString, station);
        QFETCH(QString, chosen);
        QFETCH(QString, note);
        QFETCH(QString, rowsEnd);
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        // Chosen before the detail view opens, so its first predictions already follow it.
        t.app().displayPrefs()->setDatum(chosen);
        std::unique_ptr<TideStation> s(makeStation(station));
        QVERIFY(openDetail(t, s.get()));
        auto *now = t.controller()->property("now").value<StationNow *>();
        // The note comes with the predictions. Waiting for it makes sure the station's datum is
        // known before the export is prepared.
        QTRY_COMPARE_WITH_TIMEOUT(now->datumNote(), note, 20000);
        QObject *exporter = t.controller()->property("exporter").value<QObject *>();
        QMetaObject::invokeMethod(exporter, "prepare");
        const QString path = QDir(t.storageDir()).filePath(QStringLiteral("heights.csv"));
        exporter->setProperty("path", path);
        exporter->setProperty("days", 7);
        QMetaObject::invokeMethod(exporter, "save");
        QTRY_VERIFY_WITH_TIMEOUT(exporter->property("status").toString().startsWith("Saved"),
                                 20000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
        // Makes sure that there are rows to look at; the loop below would pass on a file with
        // nothing but its header.
        QVERIFY(lines.size() > 20);
        // Skips the header. Rows for other events are left out of the check, since they carry no
        // height that a datum could apply to.
        for (const QString &line : lines.mid(1)) {
            if (line.contains(" Tide,"))
                QVERIFY2(line.endsWith(rowsEnd), qPrintable(line));
        }
    }

    // The phases of December 2026 as the US Naval Observatory gives them, in New York's
    // time (UT - 5 h): first quarter the 17th 05:43 UT, full the 24th 01:28 UT, last quarter
    // the 30th 18:59 UT, new moon 7 January 2027 20:24 UT.
    void moonPhasesFromTheServersEphemeris()
    {
        // The view takes its day from this clock, so it shows 13 December 2026 whenever the test
        // runs.
        DateChoice::setClock([] { return QDate(2026, 12, 13); });
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        t.app().push("MoonPhasesView");
        QVERIFY(t.waitForDepth(2));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(t, "lblPhase").startsWith("Waxing crescent, "), 20000);
        // Four and a half days after new: a fifth of the disc, by hand (1 - cos 55°) / 2.
        const int lit = textOf(t, "lblPhase").section(u' ', 2, 2).toInt();
        // The text reads like "Waxing crescent, 21 % lit", so the third word is the number. The
        // formula gives (1 - 0.574) / 2, about 21 per cent, and the limits leave some room around
        // it.
        QVERIFY2(lit >= 15 && lit <= 23, qPrintable(textOf(t, "lblPhase")));
        // Puts the number back into the full text, which checks the wording and the spaces around
        // it as well.
        QCOMPARE(textOf(t, "lblPhase"), QStringLiteral("Waxing crescent, %1 % lit").arg(lit));
        QStringList next;
        // The list's children can include items that show nothing. Those without a text property
        // are passed over.
        for (QQuickItem *row : t.find("lstNextPhases")->childItems())
            if (row->property("text").isValid())
                next << row->property("text").toString();
        // The times above less five hours. Two of them change the look of the date: 05:43 becomes
        // 12:43 AM on the same day, and 01:28 on the 24th becomes 8:28 PM on the 23rd.
        QCOMPARE(next, (QStringList{"First quarter: Thu, 12/17/2026, 12:43 AM",
                                    "Full moon: Wed, 12/23/2026, 8:28 PM",
                                    "Last quarter: Wed, 12/30/2026, 1:59 PM",
                                    "New moon: Thu, 01/07/2027, 3:24 PM"}));
        QVERIFY(!t.grab("moon-phases").isEmpty());

        // The detail view names the phase of its day too: full moon on the 23rd in New York.
        t.app().pop();
        QVERIFY(t.waitForDepth(1));
        // The day is moved on before the detail view is opened, because the view has to start on
        // it.
        DateChoice::setClock([] { return QDate(2026, 12, 23); });
        std::unique_ptr<TideStation> s(makeStation(kSanFrancisco));
        QVERIFY(openDetail(t, s.get()));
        QTRY_VERIFY_WITH_TIMEOUT(textOf(t, "lblPhase").startsWith("Full moon, "), 20000);
    }

    void chosenFileReceivesTheSave_data()
    {
        QTest::addColumn<QString>("opener"); // the detail view's button to the saving
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("filter");
        // What the user wrote in the field, and what the dialog offers for it, in the storage.
        QTest::addColumn<QString>("typed");
        // A bare file name here means a file directly in the storage folder, even where the typed
        // path lay in folders below it.
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QByteArray>("begins");
        QTest::addColumn<bool>("dialog"); // false: saved to the typed path as it stands
        // Neither "gone" nor "deeper" exists, so the dialog has to climb two levels to a folder
        // that does, and keep the file name.
        QTest::newRow("csv, folders missing")
            << "butExport"
            << "csv"
            << "Spreadsheet (*.csv)"
            << "gone/deeper/week.csv"
            << "week.csv" << QByteArray("station,time,event,value,unit,datum\r\n") << true;
        QTest::newRow("ics, folder there")
            << "butExport"
            << "ics"
            << "Calendar (*.ics)"
            << "tides.ics"
            << "tides.ics" << QByteArray("BEGIN:VCALENDAR\r\n") << true;
        QTest::newRow("pdf, folder missing") << "butMonth"
                                             << "pdf"
                                             << "PDF document (*.pdf)"
                                             << "gone/month.pdf"
                                             << "month.pdf" << QByteArray("%PDF-") << true;
        // A first save into a folder not made yet (a fresh account has no ~/Documents).
        QTest::newRow("csv, typed into a missing folder")
            << "butExport"
            << "csv"
            << ""
            << "new/Documents/week.csv"
            << "" << QByteArray("station,time,event,value,unit,datum\r\n") << false;
        // Rows that do not use the dialog leave filter and offered empty; the test does not read
        // them then.
        QTest::newRow("pdf, typed into a missing folder") << "butMonth"
                                                          << "pdf"
                                                          << ""
                                                          << "new/Documents/month.pdf"
                                                          << "" << QByteArray("%PDF-") << false;
    }

    void chosenFileReceivesTheSave()
    {
        QFETCH(QString, opener);
        QFETCH(QString, format);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, offered);
        QFETCH(QByteArray, begins);
        QFETCH(bool, dialog);
        TestApp t(localServer());
        QVERIFY(t.waitForDepth(1));
        QTRY_COMPARE_WITH_TIMEOUT(t.app().tideServer()->state(), TideServer::State::Ready, 30000);
        std::unique_ptr<TideStation> s(makeStation(kSanFrancisco));
        QVERIFY(openDetail(t, s.get()));
        t.tap(t.find(opener));
        // The PDF is saved from the month table, a third view with its own field and buttons, the
        // other two formats from the detail view. This flag picks the object names for each step
        // below.
        const bool table = format == u"pdf";
        if (table) {
            QVERIFY(t.waitForDepth(3));
            QTRY_VERIFY_WITH_TIMEOUT(!t.controller()->property("loading").toBool(), 20000);
            t.tap(t.find(QStringLiteral("butSavePdf")));
            QTRY_VERIFY(t.find(QStringLiteral("grpPdf"))->isVisible());
        } else {
            QTRY_VERIFY(t.find(QStringLiteral("grpExport")));
            t.tap(t.find("choice_" + format));
        }

        // A folder of its own, and a name a URL has to escape.
        const QDir storage(t.storageDir());
        // Without the dialog this is where the file goes, so the save itself has to create the
        // missing folders.
        QString chosen = storage.filePath(typed);
        if (dialog) {
            const QString folder = storage.filePath(QStringLiteral("chosen place"));
            QVERIFY(QDir().mkpath(folder));
            // Each special character can go wrong on its own: a "#" not escaped would cut the name
            // off, and the literal "%20" would turn into a space if the address were decoded
            // twice.
            chosen = QDir(folder).filePath(QStringLiteral("Marées #1 %20.") + format);
            chooseInDialog(t, table ? "butChoosePdf" : "btExportChoose",
                           table ? "pdfPath" : "exportPath", storage.filePath(typed),
                           storage.filePath(offered), filter, chosen,
                           QStringLiteral("save-location-") + format);
            // The checks inside chooseInDialog return from that helper alone; without this the
            // test would go on and save to the wrong place.
            if (QTest::currentTestFailed())
                return;
        } else {
            QQuickItem *field = t.find(table ? "pdfPath" : "exportPath");
            field->setProperty("text", chosen);
            QVERIFY(QMetaObject::invokeMethod(field, "editingFinished"));
        }

        t.tap(t.find(table ? "butPrint" : "btExportSave"));
        const QString status = table ? "lblStatus" : "lblExportStatus";
        QTRY_VERIFY_WITH_TIMEOUT(textOf(t, status).startsWith("Saved"), 30000);
        QFile file(chosen);
        // If the file cannot be opened, the status shown on screen is printed, as it names the
        // place the app says it saved to.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(textOf(t, status)));
        const QByteArray written = file.readAll();
        QVERIFY2(written.startsWith(begins), written.left(80).constData());
        if (format == u"csv") // the header and a row for each event of the month
            QVERIFY(written.count("\r\n") > 31);
        // Together with the first line this shows that the calendar is complete and was not cut
        // off on the way.
        if (format == u"ics")
            QVERIFY(written.endsWith("END:VCALENDAR\r\n"));
    }

    void searchFindsAnyStateBestMatchThenNearestFirst()
    {
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        QQuickItem *field = t.find(QStringLiteral("txtSearch"));
        QVERIFY(field);
        // Setting the text is enough: the search follows each change and does not wait for the end
        // of editing.
        field->setProperty("text", "point");
        auto *results = t.controller()->property("searchResults").value<StationSearch *>();
        QTRY_VERIFY(results->count() > 50);
        // Best matches first: the place named "Point", names starting with it, a word
        // starting with it, then "point" anywhere; nearest first within each.
        const auto rank = [](const QString &name) {
            // For example "Point, Ohio" has rank 0, "Point Lane" 1, "Sandy Point" 2 and
            // "Westpoint" 3. Case is removed first, and for rank 0 the text up to the first comma
            // counts as the place.
            const QString n = name.toLower();
            if (n == u"point" || n.section(u',', 0, 0) == u"point")
                return 0;
            if (n.startsWith(u"point"))
                return 1;
            return QRegularExpression(QStringLiteral("\\bpoint")).match(n).hasMatch() ? 2 : 3;
        };
        QSet<QString> states;
        // Both start below any real value, so the first result passes.
        int previousRank = -1, previous = -1;
        for (int i = 0; i < results->count(); ++i) {
            TideStation *s = results->get(i);
            QVERIFY(s->StationDescription.contains("point", Qt::CaseInsensitive));
            const int r = rank(s->StationDescription);
            QVERIFY2(r >= previousRank, qPrintable(s->StationDescription));
            // Distances start over with each rank: the nearest name of the next rank may be closer
            // than the farthest of the last one.
            if (r != previousRank)
                previous = -1;
            QVERIFY(s->Distance >= previous);
            previousRank = r;
            previous = s->Distance;
            states << s->State;
        }
        QVERIFY2(states.size() > 10, "across states");
        QVERIFY(!t.grab("search").isEmpty());

        // In capitals, while the station's name is written "Hell Gate": the search must not depend
        // on case.
        field->setProperty("text", "HELL GATE");
        QTRY_VERIFY(results->count() > 0);
        QCOMPARE(results->get(0)->State, QStringLiteral("New York"));
        // Tapping a result opens the detail view directly, without going through a state's list.
        QVERIFY(tapRow(t, "resultsList", 0));
        QVERIFY(t.waitForDepth(2));
        QVERIFY(t.controller()->property("title").toString().contains("Hell Gate"));
    }

    // Stations abroad are found like any other: by name, and nearest first from a position
    // abroad (the nearest to the Rade de Brest are French).
    void searchAndNearbyFindStationsAbroad()
    {
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        QQuickItem *field = t.find(QStringLiteral("txtSearch"));
        QVERIFY(field);
        field->setProperty("text", "brest");
        auto *results = t.controller()->property("searchResults").value<StationSearch *>();
        QTRY_VERIFY(results->count() > 0);
        // The station may stand anywhere in the list, so all results are looked through.
        // Description and state have to match on the same one.
        bool found = false;
        for (int i = 0; i < results->count(); ++i)
            found = found || (results->get(i)->StationDescription == u"Brest, Brittany, France" &&
                              results->get(i)->State == u"France");
        QVERIFY(found);

        // The search text is cleared and the position moved before the tap, so the list that
        // follows depends on the new position alone.
        field->setProperty("text", QString());
        t.app().setPosition(48.36, -4.52);
        t.tap(t.find(QStringLiteral("butNearby")));
        QTRY_COMPARE(results->count(), 50);
        QCOMPARE(results->get(0)->State, QStringLiteral("France"));
        QVERIFY2(results->get(0)->StationDescription.startsWith(u"Brest"),
                 qPrintable(results->get(0)->StationDescription));
    }

    void nearbyListsTheFiftyNearest()
    {
        TestApp t;
        QVERIFY(t.waitForDepth(1));
        QQuickItem *nearby = t.find(QStringLiteral("butNearby"));
        QVERIFY(nearby);
        t.tap(nearby);
        auto *results = t.controller()->property("searchResults").value<StationSearch *>();
        // The list holds 50 stations, and the loop below relies on that number for its index.
        QTRY_COMPARE(results->count(), 50);
        QVERIFY(!t.grab("nearby").isEmpty());

        // Every listed station is nearer, by a second formula, than every station left out.
        const double lat = t.app().lat(), lon = t.app().lon();
        // The same position that the app measures from, so the two formulas start from equal
        // input.
        double farthestListed = 0;
        // Names are copied into this set and no pointers are kept, because the search below fills
        // the same results object anew.
        QSet<QString> listed;
        for (int i = 0; i < 50; ++i) {
            TideStation *s = results->get(i);
            listed << s->StationDescription;
            // The list is in the app's own order, so the farthest is worked out from all 50 with
            // the second formula and not taken from the last row.
            farthestListed = std::max(
                farthestListed, haversineMiles(lat, lon, s->Lat.toDouble(), s->Lon.toDouble()));
        }
        results->search({});
        for (int i = 0; i < results->count(); ++i) {
            TideStation *s = results->get(i);
            // Stations from the nearby list are passed over. Any other has to be farther away,
            // with one per cent allowed: if the farthest listed is 40 miles away, the limit is
            // 39.6.
            if (listed.contains(s->StationDescription))
                continue;
            // Vincenty and the sphere differ by well under one per cent.
            QVERIFY2(haversineMiles(lat, lon, s->Lat.toDouble(), s->Lon.toDouble()) >
                         farthestListed * 0.99,
                     qPrintable(s->StationDescription));
        }
    }
};

MARLUNE_TEST_MAIN(TestBoater)
#include "tst_boater.moc"
