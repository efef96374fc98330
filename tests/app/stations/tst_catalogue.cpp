/*
 * Checks how DBHelper makes, reads and changes its working copy of the station catalogue. Some
 * tests start from an empty directory, where the first operation has to copy the shipped file;
 * others start from FixtureStorage, whose small catalogue is already in place and has known rows.
 * Comparing whole files byte by byte shows whether a call wrote anything. Favourites are flipped
 * by reading a record and handing it back through a second helper object, and the restart test
 * does the same in separate processes.
 */
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "stations/FixtureCatalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

const QString kCatalogue = QString::fromLatin1(DBHelper::catalogueFile);
const QString kShipped = QStringLiteral(MARLUNE_CATALOGUE_FILE);

using Operation = std::function<void(DBHelper &)>;

// Keeps the order of the input, so a comparison with an expected list checks the sorting as well
// as the content.
QStringList descriptions(const std::vector<std::unique_ptr<TideStation>> &stations)
{
    QStringList out;
    for (const auto &s : stations)
        out.append(s->StationDescription);
    return out;
}

QStringList stateNames(const std::vector<std::unique_ptr<TideState>> &states)
{
    QStringList out;
    for (const auto &s : states)
        out.append(s->State);
    return out;
}

// A file that cannot be opened reads as empty, the same as one with no bytes; where that matters,
// check first that the file exists.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** A storage directory that already holds the fixture catalogue as its working copy. */
struct FixtureStorage
{
    // The constructor body runs after the members are built, so dir exists by the time path() is
    // asked, although it is declared last.
    FixtureStorage() { writeFixtureCatalogue(path()); }
    // This is the catalogue file itself; helpers that want the storage directory take dir.path()
    // instead.
    [[nodiscard]] QString path() const { return dir.filePath(kCatalogue); }
    // Each call makes a new helper, so nothing one helper may remember reaches the next; what a
    // test sees has to come from the file.
    [[nodiscard]] DBHelper db() const { return DBHelper(dir.path()); }
    QTemporaryDir dir;
};

/** Reads the station @p name as the list would, flips its flag and writes it back. */
bool setFavourite(const QString &storage, const QString &name, bool favourite)
{
    // Reading and writing use separate helper objects, so the record alone carries the change from
    // one to the other.
    for (const auto &s : DBHelper(storage).loadTideStations()) {
        if (s->StationDescription == name) {
            s->Favorite = favourite;
            return DBHelper(storage).updateTideStation(*s);
        }
    }
    // No station of that name: false, the same answer as for a refused update.
    return false;
}

/** One run of the helper program: a separate process on the same storage. */
QString runHelper(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(MARLUNE_FAVOURITE_HELPER), args);
    // A failed run is only warned about, and whatever it printed is still returned. The listing
    // that follows a "set" is therefore what shows whether the flag was written.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning() << "helper failed:" << args << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Lets a test data column hold an operation. The macro has to stand at global scope, hence its
// place after the unnamed namespace.
Q_DECLARE_METATYPE(Operation)

class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one operation that may be the first to touch a new storage directory. The test
    // body is the same for all, so an operation that can come first needs just a row here.
    void firstOperationCopiesTheShippedFile_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::newRow("checkDatabase") << Operation([](DBHelper &db) { db.checkDatabase(); });
        QTest::newRow("initAndOpenDatabase")
            << Operation([](DBHelper &db) { db.initAndOpenDatabase(); });
        QTest::newRow("loadTideStates")
            << Operation([](DBHelper &db) { (void)db.loadTideStates(); });
        QTest::newRow("loadTideStations") << Operation(
            [](DBHelper &db) { (void)db.loadTideStations(StationCondition::favourites()); });
        QTest::newRow("updateTideStation") << Operation([](DBHelper &db) {
            // An update that matches no station must still make the working copy, yet leave its
            // bytes as shipped. A failing QVERIFY leaves just this lambda: the failure is recorded
            // and the test body goes on.
            TideStation unknown;
            unknown.StationDescription = QStringLiteral("No such station");
            QVERIFY(!db.updateTideStation(unknown));
        });
    }
    void firstOperationCopiesTheShippedFile()
    {
        QFETCH(Operation, operation);
        QTemporaryDir storage;
        const QString copy = storage.filePath(kCatalogue);
        QVERIFY(!QFile::exists(copy));
        DBHelper db(storage.path());
        operation(db);
        QVERIFY(QFile::exists(copy));
        // Equal bytes show two things: the copy is complete, and the operation that triggered it
        // wrote nothing of its own.
        QCOMPARE(contents(copy), contents(kShipped));
        // The shipped file may be read-only; favourites are written here.
        QVERIFY(QFileInfo(copy).permissions() & QFileDevice::WriteOwner);
        // No temporary file is left behind.
        QCOMPARE(QDir(storage.path()).entryList(QDir::Files), QStringList{kCatalogue});
    }

    void laterCallsKeepTheWorkingCopy()
    {
        QTemporaryDir storage;
        // The favourite makes the working copy differ from the shipped file. Without that
        // difference a second copying would go unnoticed.
        QVERIFY(setFavourite(storage.path(),
                             QStringLiteral("Edgartown, Martha's Vineyard, Massachusetts"), true));
        const QByteArray written = contents(storage.filePath(kCatalogue));
        QVERIFY(written != contents(kShipped));
        DBHelper(storage.path()).checkDatabase();
        QCOMPARE(contents(storage.filePath(kCatalogue)), written);
        QCOMPARE(
            descriptions(DBHelper(storage.path()).loadTideStations(StationCondition::favourites())),
            QStringList{"Edgartown, Martha's Vineyard, Massachusetts"});
    }

    void existingCopyIsNeverReplaced()
    {
        FixtureStorage storage;
        const QByteArray fixture = contents(storage.path());
        // Five states are the fixture's own (Florida, Washington, Hawai'i, Zeta, alaska), so the
        // count shows that the existing file was read and not a fresh copy of the shipped one.
        QCOMPARE(storage.db().loadTideStates().size(), std::size_t(5));
        QCOMPARE(contents(storage.path()), fixture);
    }

    void missingShippedFileRaises()
    {
        QTemporaryDir storage;
        DBHelper db(storage.path());
        // The file name given here is not shipped, so the copy cannot be made. The call has to
        // throw and leave the directory empty, or a later start could take a leftover for a
        // working copy.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 (void)db.loadTideStates(QStringLiteral("none.sqlite")));
        QVERIFY(QDir(storage.path()).isEmpty());
    }

    // States and countries: the US states and territories first, then the rest, each part
    // once and in byte-wise order ("Hawai'i" and "alaska" are no US state's catalogue name).
    void statesOnceUsFirstInByteWiseOrder()
    {
        FixtureStorage storage;
        // Seven Washington rows give one entry. In the second part capitals sort before small
        // letters ("Z" is 0x5A, "a" is 0x61), so Zeta comes before alaska.
        QCOMPARE(stateNames(storage.db().loadTideStates()),
                 (QStringList{"Florida", "Washington", "Hawai'i", "Zeta", "alaska"}));
    }

    void shippedStatesThenCountries()
    {
        QTemporaryDir storage;
        const QStringList states = stateNames(DBHelper(storage.path()).loadTideStates());
        // Gives -1 for a name that is not in the list, which is why presence is checked before
        // positions are compared.
        const auto at = [&](const char *name) { return states.indexOf(QLatin1String(name)); };
        QVERIFY(at("Washington") >= 0 && at("France") >= 0);
        // The last US group (Wyoming has no coast) comes before the first country.
        QVERIFY(at("Virgin Islands") < at("Angola"));
        QVERIFY(at("Washington") < at("Angola"));
        QVERIFY(at("Pacific Ocean") < at("Angola"));
        QCOMPARE(at("Alabama"), 0);
        // Angola is the first country, so its index cuts the list in two. It cannot be -1 here:
        // Washington was found at 0 or later and comes before it.
        const qsizetype countries = at("Angola");
        QStringList us = states.mid(0, countries);
        QStringList abroad = states.mid(countries);
        // Each part is compared with a sorted copy of itself that has its repeats removed. A name
        // out of order or listed twice makes the two differ. Sorting has to come first, since
        // std::unique drops only neighbours that are equal.
        for (QStringList *part : {&us, &abroad}) {
            QStringList sorted = *part;
            std::sort(sorted.begin(), sorted.end()); // code-unit order, as SQLite's
            sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
            QCOMPARE(*part, sorted);
        }
        QVERIFY(abroad.contains(QStringLiteral("Norway")));
        QVERIFY(!abroad.contains(QStringLiteral("Alaska")));
    }

    void stationsByCondition_data()
    {
        // An empty optional stands for no condition at all, which is a case of its own beside the
        // state and favourites conditions.
        QTest::addColumn<std::optional<StationCondition>>("condition");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one state, by description")
            << std::optional(StationCondition::state(QStringLiteral("Washington")))
            << QStringList{"Admiralty Inlet (off Bush Point)",
                           "Bogus Place",
                           "Dana's Cove, Puget Sound",
                           "Empty Place",
                           "Seattle, Puget Sound",
                           "Tacoma, Commencement Bay",
                           "Unplaced Buoy"};
        QTest::newRow("state with an apostrophe")
            << std::optional(StationCondition::state(QStringLiteral("Hawai'i")))
            << QStringList{"Cap'n Pier"};
        // The fixture stores "alaska" in small letters, so a match that ignored case would return
        // Nome.
        QTest::newRow("state names match exactly")
            << std::optional(StationCondition::state(QStringLiteral("Alaska"))) << QStringList{};
        // Pasted into the statement, this value would close the quote and make the condition true
        // for each row. Bound as a value it is just a state name that no station has.
        QTest::newRow("a value is no SQL")
            << std::optional(StationCondition::state(QStringLiteral("x' or '1'='1")))
            << QStringList{};
        QTest::newRow("favourites")
            << std::optional(StationCondition::favourites()) << QStringList{"Key West", "Nome"};
        // The expected list is worked out from the fixture, so a new station there needs no change
        // in this row.
        QTest::newRow("no condition: every station") << std::optional<StationCondition>() << [] {
            QStringList all;
            for (const FixtureStation &s : fixtureStations())
                all.append(s.description);
            std::sort(all.begin(), all.end());
            return all;
        }();
    }
    void stationsByCondition()
    {
        QFETCH(std::optional<StationCondition>, condition);
        QFETCH(QStringList, expected);
        FixtureStorage storage;
        QCOMPARE(descriptions(storage.db().loadTideStations(condition)), expected);
    }

    void stationFieldsAsStored()
    {
        FixtureStorage storage;
        std::map<QString, std::unique_ptr<TideStation>> byName;
        // The stations are held by unique_ptr, so they are moved into the map; it owns them until
        // the test ends. Names in the fixture differ, so no entry overwrites another.
        for (auto &s : storage.db().loadTideStations())
            byName[s->StationDescription] = std::move(s);

        const TideStation &seattle = *byName.at(QStringLiteral("Seattle, Puget Sound"));
        QCOMPARE(seattle.Lat, QStringLiteral("47.6026"));
        QCOMPARE(seattle.Lon, QStringLiteral("-122.3393"));
        QCOMPARE(seattle.StationType, QStringLiteral("Tide"));
        QCOMPARE(seattle.Favorite, false);
        // The fixture table has no column for the distance or the icon; both have to come back at
        // their empty values.
        QCOMPARE(seattle.Distance, 0);
        QVERIFY(seattle.MenuIcon.isEmpty());
        QCOMPARE(byName.at(QStringLiteral("Dana's Cove, Puget Sound"))->StationType,
                 QStringLiteral("curr"));
        QCOMPARE(byName.at(QStringLiteral("Key West"))->Favorite, true);
        // A NULL position reads as an empty string, while text that is no number, such as "NaN",
        // comes through unchanged. Positions are kept as text here, so whoever uses them has to
        // parse them.
        QVERIFY(byName.at(QStringLiteral("Unplaced Buoy"))->Lat.isEmpty());
        QCOMPARE(byName.at(QStringLiteral("Bogus Place"))->Lat, QStringLiteral("NaN"));
    }

    void favouriteMarkedAndTakenOut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "Seattle, Puget Sound";
        QTest::newRow("apostrophe") << "O'Malley's Pier";
        QTest::newRow("apostrophe in a state with one") << "Cap'n Pier";
    }
    void favouriteMarkedAndTakenOut()
    {
        QFETCH(QString, name);
        FixtureStorage storage;
        const QString path = storage.path();
        // Joins the columns that an update must leave alone into one string, for Seattle
        // "Tide|47.6026|-122.3393|Washington". In SQL a NULL in the chain makes the whole result
        // NULL, so the names tested are stations that have a position.
        const QString row =
            QStringLiteral("select Type || '|' || Lat || '|' || Lon || '|' || State "
                           "from tidestations where Description = ?");
        const QStringList before = peekCatalogue(path, row, {name});

        QVERIFY(setFavourite(storage.dir.path(), name, true));
        QVERIFY(descriptions(storage.db().loadTideStations(StationCondition::favourites()))
                    .contains(name));
        QCOMPARE(peekCatalogue(path, row, {name}), before);

        QVERIFY(setFavourite(storage.dir.path(), name, false));
        // With the flag taken back, the two favourites the fixture started with are left, so the
        // update touched no other station's flag.
        QCOMPARE(descriptions(storage.db().loadTideStations(StationCondition::favourites())),
                 (QStringList{"Key West", "Nome"}));
        QCOMPARE(
            peekCatalogue(path,
                          QStringLiteral("select Favorite from tidestations where Description = ?"),
                          {name}),
            QStringList{"0"});
        QCOMPARE(peekCatalogue(path, row, {name}), before);
    }

    void unknownStationWritesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("absent") << "Nowhere";
        // Names match with case: the fixture has "Seattle, Puget Sound", and this spelling must
        // not find it.
        QTest::newRow("differs in case") << "seattle, puget sound";
        QTest::newRow("SQL in the name") << "x' or '1'='1";
    }
    void unknownStationWritesNothing()
    {
        QFETCH(QString, name);
        FixtureStorage storage;
        const QByteArray before = contents(storage.path());
        // Made by hand and not loaded, with just the name and the flag set, so the name alone
        // decides whether a row is found.
        TideStation station;
        station.StationDescription = name;
        station.Favorite = true;
        QVERIFY(!storage.db().updateTideStation(station));
        // A false return is not enough: the file must not have been rewritten either, not even
        // with the same rows.
        QCOMPARE(contents(storage.path()), before);
    }

    void noFavouritesGiveAnEmptyList()
    {
        QTemporaryDir storage;
        // The storage is new, so this reads a fresh copy of the shipped catalogue, which marks no
        // station as a favourite.
        QVERIFY(DBHelper(storage.path()).loadTideStations(StationCondition::favourites()).empty());
    }

    void favouriteLastsAcrossARestart()
    {
        QTemporaryDir storage;
        const QString name = QStringLiteral("Edgartown, Martha's Vineyard, Massachusetts");
        // Each run is a process of its own; the first one also makes the working copy.
        QCOMPARE(runHelper({storage.path(), "set", name, "1"}), QString());
        // The whole output is compared: the name and a line end mean exactly one favourite, the
        // one the first process marked.
        QCOMPARE(runHelper({storage.path(), "list"}), name + u'\n');
        QCOMPARE(runHelper({storage.path(), "set", name, "0"}), QString());
        QCOMPARE(runHelper({storage.path(), "list"}), QString());
    }
};

// No window is needed, so the tests run on a QCoreApplication, which also serves QProcess and the
// SQL plugins.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
