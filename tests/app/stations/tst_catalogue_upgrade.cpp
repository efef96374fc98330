// A working copy from an older build meets a newer shipped catalogue: a fresh copy, every
// favourite carried over by name, told once, and a kill at any step of it leaves the old copy
// or the new one, whole.
#include "Formatter.h"
#include "comps/DBHelper.h"
#include "comps/StorageRepair.h"
#include "platform/DataFiles.h"
#include "stations/FixtureCatalogue.h"
#include "support/TestApp.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kCatalogue = QLatin1String(DBHelper::catalogueFile);
/** A favourite whose station the newer catalogue no longer lists. */
const QString kGone = QStringLiteral("Old Pier, Nowhere Bay, Maine");

// Runs the statements in order on one connection. The connection name is fixed, so calls must not
// be nested. QVERIFY returns from this function alone: a failure is recorded, but the caller goes
// on.
void run(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fixture");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &sql : statements)
            QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase("fixture");
}

// First value of the first row, or an empty string when the query gives no rows.
QString one(const QString &path, const QString &sql)
{
    const QStringList rows = peekCatalogue(path, sql);
    return rows.value(0);
}

/**
 * A copy as an older build left it: no version recorded, a station in three gone, one
 * station it had that is gone now, and four favourites, three of stations still listed.
 */
QStringList writeOldCopy(const QString &storage)
{
    const QString copy = QDir(storage).filePath(kCatalogue);
    QFile::copy(shippedDataFile(kCatalogue), copy);
    // The copy takes over the permissions of the shipped file, which may be read-only; the
    // statements below have to write to it.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // The order matters. Rows 1, 5 and 7 are no multiples of 3, so they outlive the DELETE and can
    // be marked. The extra station goes in after the DELETE, since its rowid might otherwise be a
    // multiple of 3 and the row would be gone again.
    run(copy, {QStringLiteral("DROP TABLE CatalogueInfo"),
               QStringLiteral("DELETE FROM tidestations WHERE rowid % 3 = 0"),
               QStringLiteral("INSERT INTO tidestations (Description, Type, Lat, Lon, Favorite, "
                              "State, IsReference) VALUES ('%1', 'Tide', '44', '-68', 1, 'ME', 1)")
                   .arg(kGone),
               QStringLiteral("UPDATE tidestations SET Favorite = 1 WHERE rowid IN (1, 5, 7)")});
    // Read back from the file and sorted by name, so the list can be compared directly with what
    // favourites() returns later.
    return peekCatalogue(copy, "SELECT Description FROM tidestations WHERE Favorite = 1 "
                               "ORDER BY Description");
}

QStringList favourites(const QString &storage)
{
    return peekCatalogue(QDir(storage).filePath(kCatalogue),
                         "SELECT Description FROM tidestations WHERE Favorite = 1 "
                         "ORDER BY Description");
}

int stations(const QString &path)
{
    return one(path, "SELECT count(*) FROM tidestations").toInt();
}

} // namespace

class TestCatalogueUpgrade : public QObject
{
    Q_OBJECT

    QString m_shipped;
    // Set once in initTestCase and only read by the tests, as are the path and the version beside
    // it.
    int m_newCount = 0;
    QString m_version;

private slots:
    // Qt Test runs this before the other slots, and a failure here skips them, so they can rely on
    // the shipped values.
    void initTestCase()
    {
        m_shipped = shippedDataFile(kCatalogue);
        m_newCount = stations(m_shipped);
        m_version = one(m_shipped, "SELECT Value FROM CatalogueInfo WHERE Key = 'version'");
        QVERIFY(m_newCount > 1000);
        // A catalogue without a version row gives an empty string, which this length check catches
        // before the upgrade tests rely on it.
        QCOMPARE(m_version.size(), 16);
    }

    void anOldCopyIsUpdatedWithItsFavourites()
    {
        QTemporaryDir storage;
        const QStringList before = writeOldCopy(storage.path());
        QCOMPARE(before.size(), 4);
        const QString copy = QDir(storage.path()).filePath(kCatalogue);
        // Makes sure the old copy can be told from the new one by its count: of 3000 rows numbered
        // from 1, 1000 go and one comes in, which leaves 2001.
        QVERIFY(stations(copy) < m_newCount);

        const StorageRepairs done = repairStorage(storage.path());
        QVERIFY(done.upgrade);
        QCOMPARE(done.upgrade->stations, m_newCount);
        // Of the four favourites, three stations are still listed and one is not: 3 kept and 1
        // lost account for all of them.
        QCOMPARE(done.upgrade->kept, 3);
        QCOMPARE(done.upgrade->lost, 1);
        QCOMPARE(stations(copy), m_newCount);
        QStringList kept = before;
        // Taking out one name leaves the others in order, so the list still matches the sorted
        // query.
        kept.removeAll(kGone);
        QCOMPARE(favourites(storage.path()), kept);
        QCOMPARE(Formatter::repairs(done),
                 QStringLiteral("The station list was updated: %1 stations, your 3 favourites "
                                "kept, 1 no longer listed")
                     .arg(m_newCount));
        // Just the upgrade is filled in, with 6812 stations, 2 favourites kept and none lost. At
        // zero lost, the "no longer listed" part is left out of the sentence.
        QCOMPARE(
            Formatter::repairs({{}, {}, CatalogueUpgrade{6812, 2, 0}, {}, {}}),
            QStringLiteral("The station list was updated: 6812 stations, your 2 favourites kept"));

        // Told once; the next start finds the copy as shipped and does nothing.
        QVERIFY(!repairStorage(storage.path()).upgrade);
        QCOMPARE(favourites(storage.path()), kept);
        // The version has to come across with the new catalogue, as the old copy had none
        // recorded.
        QCOMPARE(one(copy, "SELECT Value FROM CatalogueInfo WHERE Key = 'version'"), m_version);
    }

    void theHomeViewTellsItOnce()
    {
        QStringList before;
        // The callback gets the settings before the app uses its storage, so the old copy is
        // already there at startup. The directory may not exist yet, hence mkpath.
        TestApp t([&before](Settings &s) {
            QDir().mkpath(s.storageDir);
            before = writeOldCopy(s.storageDir);
        });
        QVERIFY(t.waitForDepth(1));
        const QQuickItem *told = t.find(QStringLiteral("lblRepair"));
        QVERIFY(told);
        // The text is read as a property because QQuickItem itself has no accessor for it.
        QCOMPARE(told->property("text").toString(),
                 QStringLiteral("The station list was updated: %1 stations, your 3 favourites "
                                "kept, 1 no longer listed")
                     .arg(m_newCount));
        t.grab(QStringLiteral("home-catalogue-updated"));
        QCOMPARE(favourites(t.storageDir()).size(), 3);
    }

    void aCopyOfTheShippedVersionIsLeftAlone()
    {
        QTemporaryDir storage;
        DBHelper db(storage.path());
        db.checkDatabase();
        const QString copy = QDir(storage.path()).filePath(kCatalogue);
        // The favourite changes the content of the copy but not its recorded version, so a
        // difference in content alone must not set off an upgrade, which would replace the user's
        // file for nothing.
        run(copy, {QStringLiteral("UPDATE tidestations SET Favorite = 1 WHERE rowid = 2")});
        QVERIFY(!db.upgradeCatalogue());
        QCOMPARE(favourites(storage.path()).size(), 1);
    }

    void aKillAtAnyStepLeavesOneWholeCopy_data()
    {
        // The step is where the helper program is to stop. The old copy has to be in place up to
        // and including "synced"; "renamed" is the one step after which the new copy is expected.
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("swapped");
        QTest::newRow("favourites read") << "favourites read" << false;
        QTest::newRow("copied") << "copied" << false;
        QTest::newRow("favourites marked") << "favourites marked" << false;
        QTest::newRow("synced") << "synced" << false;
        QTest::newRow("renamed") << "renamed" << true;
    }
    void aKillAtAnyStepLeavesOneWholeCopy()
    {
        QFETCH(QString, step);
        QFETCH(bool, swapped);
        QTemporaryDir storage;
        const QStringList before = writeOldCopy(storage.path());
        const QString copy = QDir(storage.path()).filePath(kCatalogue);
        // Counted before the helper runs, since the file may have been replaced afterwards.
        const int oldCount = stations(copy);

        QProcess helper;
        helper.start(QStringLiteral(MARLUNE_UPGRADE_HELPER), {storage.path(), step});
        QVERIFY(helper.waitForFinished(30000));
        // A normal exit would mean that the helper was not stopped on its way, and the checks
        // below would then say nothing about a kill.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        // The old copy, as it was, or the new one with the favourites: nothing between.
        QStringList kept = before;
        kept.removeAll(kGone);
        // Count and favourites are checked together: a new station list with the old favourites
        // missing, or the old list already changed, fails one of the two.
        QCOMPARE(stations(copy), swapped ? m_newCount : oldCount);
        QCOMPARE(favourites(storage.path()), swapped ? kept : before);
        // SQLite answers with the single row "ok" when it finds the file sound, and with a list of
        // problems otherwise.
        QCOMPARE(peekCatalogue(copy, "PRAGMA integrity_check"), QStringList{"ok"});

        // The next start finishes the work, and tells it once.
        const StorageRepairs done = repairStorage(storage.path());
        // This holds for "renamed" too, where the new catalogue is already in place: the upgrade
        // must still be reported, with its 3 kept favourites, because the killed run could not
        // tell the user.
        QVERIFY(done.upgrade);
        QCOMPARE(done.upgrade->stations, m_newCount);
        QCOMPARE(done.upgrade->kept, 3);
        QCOMPARE(stations(copy), m_newCount);
        QCOMPARE(favourites(storage.path()), kept);
        // The file with this suffix beside the copy belongs to an unfinished upgrade; once the
        // next start is through, it must not remain.
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral(".upgrade")));
        QVERIFY(!repairStorage(storage.path()).upgrade);
    }
};

MARLUNE_TEST_MAIN(TestCatalogueUpgrade)
#include "tst_catalogue_upgrade.moc"
