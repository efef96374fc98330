// The catalogue tool's choice of rows, on a small hand-made harmonics file.
#include "catalogue.h"
#include "cataloguewriter.h"
#include "regions.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// A negative referenceIndex makes the record a reference station; any other value makes it
// subordinate to the record with that index. record(4, "Everett", 0) is therefore a subordinate of
// record 0, Seattle. Fields not set here, such as the position, keep the defaults of
// HarmonicsRecord.
HarmonicsRecord record(int index, const QString &name, int referenceIndex = -1,
                       const QString &stateCode = QStringLiteral("WA"))
{
    HarmonicsRecord r;
    r.index = index;
    r.name = name;
    r.reference = referenceIndex < 0;
    r.referenceIndex = referenceIndex;
    r.stateCode = stateCode;
    r.country = QStringLiteral("USA");
    r.timeZone = QStringLiteral("America/Los_Angeles");
    return r;
}

// Seattle has a " (sub)" twin, Tacoma's twin has no reference of its name, and Everett's
// "twin" repeats a subordinate, so only the first twin may go.
std::vector<HarmonicsRecord> fixture()
{
    // Each record's index equals its place in the list; keep it so when adding one, as the
    // subordinates refer to their references by these numbers.
    return {
        record(0, "Seattle"),         record(1, "Olympia"),    record(2, "Seattle (sub)", 1),
        record(3, "Tacoma (sub)", 0), record(4, "Everett", 0), record(5, "Everett (sub)", 1),
    };
}

// The pointer goes into c.rows, so it holds only as long as the catalogue lives and its rows stay
// unchanged. Null means that no row has the name, which listedOrLeftOut uses as its answer.
const CatalogueRow *find(const Catalogue &c, const QString &name)
{
    auto it = std::find_if(c.rows.begin(), c.rows.end(),
                           [&](const CatalogueRow &r) { return r.description == name; });
    return it == c.rows.end() ? nullptr : &*it;
}

} // namespace

// Most tests here make records in memory, run them through buildCatalogue and look the resulting
// rows up by name. Only writerReplacesOrKeeps touches the disk, in a temporary directory of its
// own.
class CatalogueBuildTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row added here. The column names must match the QFETCH and QTEST names there.
    void listedOrLeftOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("listed");
        QTest::newRow("reference") << "Seattle" << true;
        QTest::newRow("twin of a reference") << "Seattle (sub)" << false;
        QTest::newRow("(sub) without a namesake") << "Tacoma (sub)" << true;
        QTest::newRow("subordinate") << "Everett" << true;
        QTest::newRow("(sub) of a subordinate") << "Everett (sub)" << true;
    }

    void listedOrLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(bool, listed);
        const Catalogue c = buildCatalogue(fixture());
        QCOMPARE(find(c, name) != nullptr, listed);
        // These totals hold for every data row, since each run builds the whole fixture: six
        // records, one twin dropped, five rows left.
        QCOMPARE(c.droppedTwins, 1);
        QCOMPARE(c.rows.size(), fixture().size() - 1);
    }

    void subordinateNamesItsReference()
    {
        const Catalogue c = buildCatalogue(fixture());
        const CatalogueRow *everett = find(c, QStringLiteral("Everett"));
        QVERIFY(everett);
        QVERIFY(!everett->isReference);
        QCOMPARE(everett->refStation, QStringLiteral("Seattle"));
        // A reference station names no other, so its field is empty rather than holding its own
        // name.
        QVERIFY(find(c, QStringLiteral("Seattle"))->refStation.isEmpty());
    }

    void repeatedNameKeptOnce()
    {
        std::vector<HarmonicsRecord> records = {record(0, "Neah Bay"), record(1, "Neah Bay"),
                                                record(2, "La Push")};
        // Only the position tells the two records apart, so the "0.0000" expected below shows that
        // the first was kept and the second dropped.
        records[1].lat = 1.0;
        const Catalogue c = buildCatalogue(records);
        QCOMPARE(c.rows.size(), std::size_t(2));
        QCOMPARE(find(c, QStringLiteral("Neah Bay"))->lat, QStringLiteral("0.0000"));
        // The drop must not be silent: one repeated name, one warning.
        QCOMPARE(c.warnings.size(), 1);
    }

    void typeFromUnits()
    {
        std::vector<HarmonicsRecord> records = {record(0, "Tide"), record(1, "Current")};
        // The flag decides the type, and the column holds the short form "Curr", not the word in
        // the station's name.
        records[1].current = true;
        const Catalogue c = buildCatalogue(records);
        QCOMPARE(find(c, QStringLiteral("Tide"))->type, QStringLiteral("Tide"));
        QCOMPARE(find(c, QStringLiteral("Current"))->type, QStringLiteral("Curr"));
    }

    // The first four rows carry a known code, one of them in lower case with blanks round it. The
    // others have none or an unknown one, so country, time zone and longitude have to settle the
    // result: two rows share an empty code and "USA", yet Pacific/Midway at -177 is expected to
    // give the outlying islands and America/New_York at -67 the Atlantic Ocean.
    void state_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("timeZone");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("state");
        QTest::newRow("state") << "FL"
                               << "USA"
                               << "America/New_York" << -80.0 << "Florida";
        QTest::newRow("territory") << "PR"
                                   << "USA"
                                   << "America/Puerto_Rico" << -66.0 << "Puerto Rico";
        QTest::newRow("freely associated") << "MH"
                                           << "RMI"
                                           << "Pacific/Majuro" << 171.0 << "Marshall Islands";
        QTest::newRow("lower case, blanks") << " ak "
                                            << "USA"
                                            << "America/Anchorage" << -150.0 << "Alaska";
        QTest::newRow("none, foreign country")
            << ""
            << "FSM"
            << "Pacific/Chuuk" << 151.0 << "Federated States of Micronesia";
        QTest::newRow("none, US Pacific island")
            << ""
            << "USA"
            << "Pacific/Midway" << -177.0 << "U.S. Minor Outlying Islands";
        QTest::newRow("none, offshore Atlantic") << ""
                                                 << "USA"
                                                 << "America/New_York" << -67.0 << "Atlantic Ocean";
        QTest::newRow("unknown code") << "ZZ"
                                      << "USA"
                                      << "America/Los_Angeles" << -125.0 << "Pacific Ocean";
    }

    void state()
    {
        QFETCH(QString, code);
        HarmonicsRecord r = record(0, QStringLiteral("Somewhere"), -1, code);
        QFETCH(QString, country);
        QFETCH(QString, timeZone);
        QFETCH(double, lon);
        r.country = country;
        r.timeZone = timeZone;
        r.lon = lon;
        const Catalogue c = buildCatalogue({r});
        QCOMPARE(c.rows.size(), std::size_t(1));
        // QTEST compares with the "state" column of the current data row, so that column needs no
        // QFETCH.
        QTEST(c.rows.front().state, "state");
    }

    // Four decimals, rounded: -122.46587 becomes -122.4659, not -122.4658. A value that rounds to
    // zero must lose its minus sign as well, and 179.99999 carries over to 180.0000.
    void degrees_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("north") << 37.80633 << "37.8063";
        QTest::newRow("west") << -122.46587 << "-122.4659";
        QTest::newRow("whole") << 167.0 << "167.0000";
        QTest::newRow("tiny negative") << -0.00001 << "0.0000";
        QTest::newRow("large, no exponent") << 179.99999 << "180.0000";
    }

    void degrees()
    {
        QFETCH(double, value);
        QTEST(degreesText(value), "text");
    }

    // A rebuild replaces the old file whole; a failed one leaves it as it was, with no
    // half-written file beside it.
    void writerReplacesOrKeeps()
    {
        // The directory goes with everything in it when this object is destroyed, also when a
        // check returns early.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tidestations.sqlite"));
        const Catalogue two = buildCatalogue(fixture());
        writeCatalogue(two.rows, path);
        // Writes two of the five rows over the first file. A count of 2 shows that the old rows
        // are gone; appending would have given 7.
        writeCatalogue(std::vector<CatalogueRow>(two.rows.begin(), two.rows.begin() + 2), path);
        QCOMPARE(rowsIn(path), 2);

        std::vector<CatalogueRow> clash(2, two.rows.front()); // breaks the unique name index
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, writeCatalogue(clash, path));
        QCOMPARE(rowsIn(path), 2);
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
    }

private:
    // Returns -1 when the file can't be opened or has no such table, so neither can be mistaken
    // for an empty table.
    static int rowsIn(const QString &path)
    {
        int n = -1;
        {
            // The inner braces end the lives of q and db before removeDatabase runs; Qt requires
            // that no query or connection object still uses the connection by then. The name
            // "check" keeps it apart from Qt's default connection.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery q(QStringLiteral("select count(*) from tidestations"), db);
                if (q.next())
                    n = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return n;
    }
};

// The tests need no window system, hence the main without a GUI. The moc include after it has to
// stay, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(CatalogueBuildTest)
#include "tst_catalogue_build.moc"
