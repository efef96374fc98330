/*
 * Damages the settings file and the station catalogue in throwaway directories and checks what the
 * repair saves, what it sets aside and what it leaves alone. A test builds the damaged file, takes
 * its bytes, runs the repair and then reads the result back through newly made DBHelper objects,
 * so the comparison is with what reached the disk. The catalogue tests also need the station names
 * that initTestCase reads once from the shipped catalogue. Repairs report through optionals: an
 * empty one means that nothing was repaired, either because nothing needed it or because it could
 * not be written.
 */
#include "Formatter.h"
#include "comps/DBHelper.h"
#include "comps/StorageRepair.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "stations/FixtureCatalogue.h"
#include "support/FailingWrites.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

/** How a test makes a damaged file: raw bytes, or SQL run on a new database. */
struct Damage
{
    // Used when sql is empty and ignored otherwise; with both empty the result is a file of zero
    // length.
    QByteArray bytes;
    QStringList sql;
};
// Lets a test table carry a Damage in a column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Damage)

namespace {

using Prefs = QList<QStringList>;

// Serves both files, prefs.db as well as the catalogue. With SQL, the statements run in order, so
// a table has to be created before rows go into it.
void make(const QString &path, const Damage &damage)
{
    if (damage.sql.isEmpty()) {
        QFile f(path);
        // Opening for writing creates the file even if no byte follows, which is what the "empty
        // file" rows rely on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damage.bytes);
        return;
    }
    for (const QString &statement : damage.sql)
        (void)peekCatalogue(path, statement);
}

// An unreadable file gives the same empty array as an empty one.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/** The one file set aside in @p dir for @p name, checked for its stamp. */
QString setAsideFile(const QDir &dir, const QString &name)
{
    // None or several matches give an empty name, which then differs from the name the repair
    // reported and fails the caller's comparison.
    const QStringList found = dir.entryList({name + QStringLiteral(".damaged-*")}, QDir::Files);
    if (found.size() != 1)
        return {};
    // The stamp is eight digits, T, six digits and Z, at the very end of the name.
    static const QRegularExpression stamp(QStringLiteral("\\.damaged-\\d{8}T\\d{6}Z$"));
    return stamp.match(found.first()).hasMatch() ? found.first() : QString();
}

QStringList favouriteNames(const QString &storage)
{
    QStringList names;
    for (const auto &s : DBHelper(storage).loadTideStations(StationCondition::favourites()))
        names << s->StationDescription;
    return names;
}

// The length of 32 takes in the literal's closing NUL, so the file has 32 x 300 = 9600 bytes. It
// does not begin with SQLite's header, so it cannot be opened as a database.
const QByteArray kGarbage =
    QByteArray("\x7f\x01 not an SQLite file at all \xfe\n", 32).repeated(300);

} // namespace

class TestStorage : public QObject
{
    Q_OBJECT

    /** Three stations of the shipped catalogue, by name. */
    QStringList m_shipped;

private slots:
    // Qt Test runs this before the other slots. checkDatabase puts a working catalogue into the
    // empty directory, and ordering by rowid picks the same three names on every run. Later tests
    // index the names 0 to 2, hence the check of the size.
    void initTestCase()
    {
        QTemporaryDir dir;
        DBHelper(dir.path()).checkDatabase();
        m_shipped = peekCatalogue(dir.filePath("tidestations.sqlite"),
                                  "SELECT Description FROM tidestations ORDER BY rowid LIMIT 3");
        QCOMPARE(m_shipped.size(), 3);
    }

    void damagedPrefsAreSetAsideAndRebuilt_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<Prefs>("kept");
        const Prefs none;
        QTest::newRow("garbage") << Damage{kGarbage, {}} << none;
        // What a kill between creating the file and its table leaves behind.
        QTest::newRow("empty file") << Damage{"", {}} << none;
        // A sound SQLite file can still be damaged prefs: here the UserPrefs table is absent, so
        // there is nothing to keep.
        QTest::newRow("missing its table")
            << Damage{{}, {"CREATE TABLE Something (a, b)", "INSERT INTO Something VALUES (1, 2)"}}
            << none;
        // The additional column makes the schema wrong, but key and value can still be read. Of
        // the four rows two settings survive: for the repeated UserLat the first value, 47.6, wins
        // over 12, and the row without a key is dropped.
        QTest::newRow("wrong schema, values readable")
            << Damage{{},
                      {"CREATE TABLE UserPrefs (key STRING, value STRING, since INTEGER NOT NULL)",
                       "INSERT INTO UserPrefs VALUES ('AutoLocate', 'false', 1)",
                       "INSERT INTO UserPrefs VALUES ('UserLat', '47.6', 1)",
                       "INSERT INTO UserPrefs VALUES ('UserLat', '12', 2)",
                       "INSERT INTO UserPrefs VALUES (NULL, 'orphan', 3)"}}
            << Prefs{{"AutoLocate", "false"}, {"UserLat", "47.6"}};
        // The table has the right name, but without columns called key and value its row cannot be
        // taken over.
        QTest::newRow("wrong schema, nothing readable")
            << Damage{{},
                      {"CREATE TABLE UserPrefs (name STRING, setting STRING)",
                       "INSERT INTO UserPrefs VALUES ('AutoLocate', 'false')"}}
            << none;
    }
    void damagedPrefsAreSetAsideAndRebuilt()
    {
        QFETCH(Damage, damage);
        QFETCH(Prefs, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("prefs.db");
        make(path, damage);
        // Taken before the repair, to show afterwards that the file set aside is the damaged one
        // byte for byte.
        const QByteArray before = contents(path);

        const std::optional<PrefsRepair> repair = DBHelper(dir.path()).healPrefs();
        QVERIFY(repair);
        QCOMPARE(repair->kept, kept.size());
        QCOMPARE(storedPrefs(dir.path()), kept);
        const QString aside = setAsideFile(QDir(dir.path()), "prefs.db");
        QCOMPARE(repair->setAside, aside);
        QCOMPARE(contents(dir.filePath(aside)), before);

        // The new file works as a fresh one does, and is sound from now on.
        DBHelper(dir.path()).setUserPref("SearchRadius", "200");
        QCOMPARE(DBHelper(dir.path()).getUserPref("SearchRadius")->value, QStringLiteral("200"));
        QVERIFY(!DBHelper(dir.path()).healPrefs());
    }

    void soundOrMissingPrefsAreLeftAlone()
    {
        QTemporaryDir dir;
        // With no file there is nothing to repair, and asking must not create one.
        QVERIFY(!DBHelper(dir.path()).healPrefs());
        QVERIFY(!QFile::exists(dir.filePath("prefs.db")));
        DBHelper(dir.path()).setUserPref("UserLat", "1");
        DBHelper(dir.path()).setUserPref("UserLon", "2");
        QVERIFY(!DBHelper(dir.path()).healPrefs());
        QCOMPARE(storedPrefs(dir.path()), (Prefs{{"UserLat", "1"}, {"UserLon", "2"}}));
        // The exact listing also shows that no temporary copy and no file set aside was left
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"prefs.db"});
    }

    void anInterruptedFirstStartLeavesNothingDamaged()
    {
        // A kill while the new file was being made leaves only its temporary copy.
        QTemporaryDir dir;
        make(dir.filePath("prefs.db.new"), Damage{"half a file", {}});
        // The leftover copy does not count as a settings file: no repair is reported, and the read
        // after this finds no setting.
        QVERIFY(!DBHelper(dir.path()).healPrefs());
        QVERIFY(!DBHelper(dir.path()).getUserPref("AutoLocate"));
        DBHelper(dir.path()).setUserPref("AutoLocate", "true");
        QCOMPARE(storedPrefs(dir.path()), (Prefs{{"AutoLocate", "true"}}));
        // Storing the first setting has used up or removed the stale prefs.db.new.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"prefs.db"});
        QVERIFY(!DBHelper(dir.path()).healPrefs());
    }

    void damagedCatalogueIsCopiedAfreshWithItsFavourites_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<int>("favouritesRead"); // -1: none readable
        // Favourites that were read from the damaged file but have no station in the fresh copy.
        QTest::addColumn<int>("lost");
        QTest::newRow("garbage") << Damage{kGarbage, {}} << -1 << 0;
        QTest::newRow("empty file") << Damage{"", {}} << -1 << 0;
        // An empty table is read successfully and yields 0 favourites, which is reported
        // differently from the -1 of a file that cannot be read.
        QTest::newRow("no stations")
            << Damage{{},
                      {"CREATE TABLE tidestations (Description, Type, Lon, Lat, Favorite, State)"}}
            << 0 << 0;
        // Two favourites the shipped catalogue has, one it no longer lists.
        QTest::newRow("wrong schema, favourites readable")
            << Damage{{},
                      {"CREATE TABLE tidestations (Description TEXT, Favorite INTEGER)",
                       "INSERT INTO tidestations VALUES (:0, 1)",
                       "INSERT INTO tidestations "
                       "VALUES (:1, 0)",
                       "INSERT INTO tidestations VALUES (:2, 1)",
                       "INSERT INTO tidestations VALUES ('Gone Away Creek, Nowhere', 1)"}}
            << 2 << 1;
        // The table exists, but its columns have other names, so the favourite marked in it cannot
        // be found.
        QTest::newRow("wrong schema, favourites unreadable")
            << Damage{{},
                      {"CREATE TABLE tidestations (Name TEXT, Fav INTEGER)",
                       "INSERT INTO tidestations VALUES (:0, 1)"}}
            << -1 << 0;
    }
    void damagedCatalogueIsCopiedAfreshWithItsFavourites()
    {
        QFETCH(Damage, damage);
        QFETCH(int, favouritesRead);
        QFETCH(int, lost);
        QTemporaryDir dir;
        const QString path = dir.filePath("tidestations.sqlite");
        // Fills :0, :1 and :2 with the shipped names as SQL literals. Apostrophes are doubled, or
        // a name containing one would end its literal early. The names are not known when the
        // table of rows is written, so this has to happen here.
        for (QString &statement : damage.sql) {
            for (int i = 0; i < m_shipped.size(); ++i)
                statement.replace(
                    QStringLiteral(":%1").arg(i),
                    QStringLiteral("'%1'").arg(
                        QString(m_shipped.at(i)).replace(QLatin1Char('\''), QStringLiteral("''"))));
        }
        make(path, damage);
        const QByteArray before = contents(path);

        const std::optional<CatalogueRepair> repair = DBHelper(dir.path()).healCatalogue();
        QVERIFY(repair);
        QCOMPARE(repair->favouritesUnreadable, favouritesRead < 0);
        // The -1 for unreadable becomes 0 here, since nothing is kept in that case.
        QCOMPARE(repair->kept, std::max(favouritesRead, 0));
        QCOMPARE(repair->lost, lost);
        const QString aside = setAsideFile(QDir(dir.path()), "tidestations.sqlite");
        QCOMPARE(repair->setAside, aside);
        QCOMPARE(contents(dir.filePath(aside)), before);

        // Stations 0 and 2 carry the flag 1 in the damaged table; station 1 was stored with 0 and
        // must not turn into a favourite.
        const QStringList expected =
            favouritesRead > 0 ? QStringList{m_shipped.at(0), m_shipped.at(2)} : QStringList{};
        QStringList favourites = favouriteNames(dir.path());
        favourites.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QCOMPARE(favourites, sortedExpected);
        // The replacement is a full catalogue with its states, not just a table holding the saved
        // favourites.
        QVERIFY(!DBHelper(dir.path()).loadTideStates().empty());
        QVERIFY(!DBHelper(dir.path()).healCatalogue());
    }

    // Both files damaged but readable (7 settings, 2 favourites) and no room to repair them:
    // they stay as they are, the user is told why, and a later start with room repairs them
    // with all they held.
    void aRepairThatCannotBeWrittenWholeKeepsTheReadableFiles()
    {
        QTemporaryDir dir;
        const QString prefs = dir.filePath("prefs.db");
        const QString catalogue = dir.filePath("tidestations.sqlite");
        QStringList sql{"CREATE TABLE UserPrefs (key STRING, value STRING, since INTEGER)"};
        for (int i = 0; i < 7; ++i)
            sql << QStringLiteral("INSERT INTO UserPrefs VALUES ('Key%1', 'value %1', 1)").arg(i);
        make(prefs, Damage{{}, sql});
        // Starts from a whole catalogue, marks two favourites and then takes the State column
        // away. Its index has to be dropped first, because SQLite refuses to drop a column that an
        // index uses.
        DBHelper(dir.path()).checkDatabase();
        for (const QString &name : {m_shipped.at(0), m_shipped.at(2)})
            (void)peekCatalogue(catalogue,
                                QStringLiteral("UPDATE tidestations SET Favorite = 1 WHERE "
                                               "Description = '%1'")
                                    .arg(QString(name).replace("'", "''")));
        (void)peekCatalogue(catalogue, "DROP INDEX tidestations_state");
        (void)peekCatalogue(catalogue, "ALTER TABLE tidestations DROP COLUMN State");
        const QByteArray prefsBefore = contents(prefs), catalogueBefore = contents(catalogue);

        StorageRepairs done;
        {
            // Writes fail until this object leaves the block; done is declared outside so that its
            // report can be read afterwards.
            const FailingWrites full;
            done = repairStorage(dir.path());
        }
        QVERIFY(!done.prefs);
        QVERIFY(!done.catalogue);
        QVERIFY(done.prefsUnrepaired);
        QVERIFY(done.catalogueUnrepaired);
        QCOMPARE(contents(prefs), prefsBefore);
        QCOMPARE(contents(catalogue), catalogueBefore);
        // The failed attempt must also clear away whatever it had begun: no partial copy and no
        // file set aside.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"prefs.db", "tidestations.sqlite"}));
        const QString told = Formatter::repairs(done);
        QVERIFY2(told.contains("Your settings file is damaged and could not be repaired: ") &&
                     told.contains("The station list is damaged and could not be repaired: "),
                 qPrintable(told));

        // The same call with writing possible again now saves all 7 settings and both favourites,
        // so the failed attempt cost nothing.
        done = repairStorage(dir.path());
        QVERIFY(done.prefs && done.catalogue);
        QCOMPARE(done.prefs->kept, 7);
        QCOMPARE(done.catalogue->kept, 2);
        QCOMPARE(storedPrefs(dir.path()).size(), 7);
        QStringList favourites = favouriteNames(dir.path());
        favourites.sort();
        QStringList expected{m_shipped.at(0), m_shipped.at(2)};
        expected.sort();
        QCOMPARE(favourites, expected);
    }

    // A flipped bit that makes a station's flag 1 in the table leaves the favourites index as
    // it was: the check finds the difference, and the repair keeps only the favourites on
    // which both agree, never one the user did not choose.
    void aRepairKeepsOnlyFavouritesThatReadBackWhole()
    {
        QTemporaryDir dir;
        const QString catalogue = dir.filePath("tidestations.sqlite");
        DBHelper(dir.path()).checkDatabase();
        // The name is bound as a parameter, so apostrophes need no doubling here.
        const auto set = [&catalogue](const QString &name) {
            (void)peekCatalogue(
                catalogue, "UPDATE tidestations SET Favorite = 1 WHERE Description = ?", {name});
        };
        set(m_shipped.at(0));
        // The table alone changes while SQLite believes the index covers other columns.
        const QString indexed = "CREATE INDEX tidestations_favorite ON tidestations "
                                "(Favorite, Description)";
        // Same index name, but without Favorite among its columns: under this text an UPDATE of
        // Favorite changes the table and leaves the index entries untouched.
        const QString elsewhere = "CREATE INDEX tidestations_favorite ON tidestations "
                                  "(State, Description)";
        // Swaps the stored text of the index definition without rebuilding the index, which takes
        // writable_schema. The inner block destroys the query and the database handle before
        // removeDatabase, which must not be called while either is in use.
        const auto schema = [&catalogue](const QString &from, const QString &to) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "schema");
                db.setDatabaseName(catalogue);
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY(q.exec("PRAGMA writable_schema = ON"));
                QVERIFY(q.prepare("UPDATE sqlite_schema SET sql = ? WHERE sql = ?"));
                q.addBindValue(to);
                q.addBindValue(from);
                QVERIFY(q.exec());
                // The row is found by its exact SQL text, so a count of 1 proves that the swap
                // took place.
                QCOMPARE(q.numRowsAffected(), 1);
            }
            QSqlDatabase::removeDatabase("schema");
        };
        QCOMPARE(
            peekCatalogue(catalogue,
                          "SELECT sql FROM sqlite_schema WHERE name = 'tidestations_favorite'"),
            QStringList{indexed});
        schema(indexed, elsewhere);
        set(m_shipped.at(2));
        // With the true definition back, the table says 1 for station 2 while the index still
        // holds its entry with the old flag. Station 0 was marked before the swap, so both agree
        // on it.
        schema(elsewhere, indexed);

        const std::optional<CatalogueRepair> repair = DBHelper(dir.path()).healCatalogue();
        QVERIFY(repair);
        QCOMPARE(repair->kept, 1);
        QCOMPARE(favouriteNames(dir.path()), QStringList{m_shipped.at(0)});
    }

    void soundCatalogueKeepsItsFavourites()
    {
        QTemporaryDir dir;
        QVERIFY(!DBHelper(dir.path()).healCatalogue()); // no working copy yet: nothing to do
        auto stations = DBHelper(dir.path()).loadTideStations();
        // A changed flag is ordinary use, not damage: the check must pass the file and leave this
        // favourite in place.
        stations.at(1)->Favorite = true;
        QVERIFY(DBHelper(dir.path()).updateTideStation(*stations.at(1)));
        QVERIFY(!DBHelper(dir.path()).healCatalogue());
        QCOMPARE(favouriteNames(dir.path()), QStringList{stations.at(1)->StationDescription});
    }
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
