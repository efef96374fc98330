/*
 * Checks the stored user preferences against real SQLite files in temporary folders. Most steps
 * use a new DBHelper, so a value written by one has to come back from the file through the next. A
 * read has distinct outcomes that the tests keep apart: an empty optional when the table had to be
 * created first, an unset record when the key is missing, a record with its value, and a
 * DatabaseError when the file cannot be used.
 */
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds a row without going through DBHelper, whose setter would update an existing key instead of
// adding a second row. The table must exist already, as nothing here creates it.
void insertRaw(const QString &dir, const QString &key, const QString &value)
{
    {
        // The inner block makes the query and the connection handle go out of scope before
        // removeDatabase(), which requires that nothing still uses the connection.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(QDir(dir).filePath(QStringLiteral("prefs.db")));
        db.open();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO UserPrefs (key, value) VALUES (?, ?)"));
        q.addBindValue(key);
        q.addBindValue(value);
        q.exec();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

} // namespace

class TestPrefs : public QObject
{
    Q_OBJECT

private slots:
    void freshInstallCreatesEmptyTable()
    {
        QTemporaryDir dir;
        // The first read creates the file and its table, and reports that with an empty optional
        // instead of an unset record.
        QVERIFY(!DBHelper(dir.path()).getUserPref(QStringLiteral("AutoLocate")).has_value());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("prefs.db"))));
        QVERIFY(storedPrefs(dir.path()).isEmpty());
        // The second read finds the table and answers with an unset record.
        const auto second = DBHelper(dir.path()).getUserPref(QStringLiteral("AutoLocate"));
        QVERIFY(second.has_value());
        QVERIFY(second->isUnset());
    }

    void setInsertsThenUpdatesInPlace()
    {
        QTemporaryDir dir;
        DBHelper(dir.path()).setUserPref(QStringLiteral("SearchRadius"), QStringLiteral("200"));
        DBHelper(dir.path()).setUserPref(QStringLiteral("UserLat"), QStringLiteral("25.79"));
        DBHelper(dir.path()).setUserPref(QStringLiteral("SearchRadius"), QStringLiteral("50"));
        // Two rows, not three, with SearchRadius still in front: the second write changed the
        // existing row and did not delete and add it again.
        const QList<QStringList> expected{{"SearchRadius", "50"}, {"UserLat", "25.79"}};
        QCOMPARE(storedPrefs(dir.path()), expected);
    }

    void valuesComeBackAsText_data()
    {
        QTest::addColumn<QString>("value");
        // Text that looks like a number has to survive unchanged. A column of numeric type in
        // SQLite would convert it, and 200 or 25.79 would no longer be stored as text.
        QTest::newRow("integer") << "200";
        QTest::newRow("real") << "25.79";
        QTest::newRow("negative") << "-80.22";
        QTest::newRow("word") << "true";
        // A stored empty value still has to come back as a record with its key.
        QTest::newRow("empty") << "";
        // The quotes would end a string literal early if the value were pasted into the SQL text
        // instead of being bound.
        QTest::newRow("apostrophe") << "O'Brien's";
    }
    void valuesComeBackAsText()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        DBHelper(dir.path()).setUserPref(QStringLiteral("k"), value);
        const auto pref = DBHelper(dir.path()).getUserPref(QStringLiteral("k"));
        QVERIFY(pref.has_value());
        QCOMPARE(pref->key, QStringLiteral("k"));
        QCOMPARE(pref->value, value);
    }

    void keysCompareExactly()
    {
        QTemporaryDir dir;
        DBHelper(dir.path()).setUserPref(QStringLiteral("AutoLocate"), QStringLiteral("true"));
        const auto other = DBHelper(dir.path()).getUserPref(QStringLiteral("autolocate"));
        // The table exists by now, so a key that differs only in case gives an unset record, not
        // an empty optional. Writing it then adds a second row.
        QVERIFY(other.has_value() && other->isUnset());
        DBHelper(dir.path()).setUserPref(QStringLiteral("autolocate"), QStringLiteral("false"));
        QCOMPARE(storedPrefs(dir.path()).size(), 2);
    }

    void duplicateKeyRowsReadFirstAndUpdateAll()
    {
        QTemporaryDir dir;
        // insertRaw() needs the table, and creating it directly avoids writing a preference row
        // first.
        DBHelper(dir.path()).createPrefsDb();
        insertRaw(dir.path(), QStringLiteral("UserLat"), QStringLiteral("1"));
        insertRaw(dir.path(), QStringLiteral("UserLat"), QStringLiteral("2"));
        QCOMPARE(DBHelper(dir.path()).getUserPref(QStringLiteral("UserLat"))->value,
                 QStringLiteral("1"));
        DBHelper(dir.path()).setUserPref(QStringLiteral("UserLat"), QStringLiteral("3"));
        // Reading takes the first of the duplicates (1), while writing changes both rows to 3, so
        // later reads agree whichever row they meet.
        const QList<QStringList> expected{{"UserLat", "3"}, {"UserLat", "3"}};
        QCOMPARE(storedPrefs(dir.path()), expected);
    }

    void fromArray()
    {
        const QList<UserPrefs> prefs{{QStringLiteral("A"), QStringLiteral("1")},
                                     {QStringLiteral("B"), QStringLiteral("2")},
                                     {QStringLiteral("B"), QStringLiteral("3")}};
        // The lookup in a list follows the same rules as the one in the file: exact case, and the
        // first match wins, so B gives 2 and not 3. Here a missing key gives an empty optional.
        QVERIFY(!DBHelper::getUserPrefFromArray(QStringLiteral("A"), {}).has_value());
        QVERIFY(!DBHelper::getUserPrefFromArray(QStringLiteral("C"), prefs).has_value());
        QVERIFY(!DBHelper::getUserPrefFromArray(QStringLiteral("b"), prefs).has_value());
        QCOMPARE(DBHelper::getUserPrefFromArray(QStringLiteral("B"), prefs)->value,
                 QStringLiteral("2"));
    }

    void damagedFileRaisesInsteadOfCrashing()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("prefs.db")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file needs content, since SQLite takes an empty one for a new database. These 8600
        // bytes lack the header that it expects.
        file.write(QByteArray("this is not an SQLite database, just bytes\n").repeated(200));
        file.close();
        // An empty optional here would look like a fresh install, so a damaged file has to raise
        // an error when read as well as when written.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 (void)DBHelper(dir.path()).getUserPref(QStringLiteral("UserLat")));
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            DBHelper(dir.path()).setUserPref(QStringLiteral("UserLat"), QStringLiteral("1")));
        // Nothing was written over the damaged file.
        QVERIFY(QFile(dir.filePath(QStringLiteral("prefs.db"))).size() > 0);
    }
};

// Runs on a core application object, so these tests need no display.
QTEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
