// What a save is called and when it asks first, against names written out by hand.
#include "platform/ReplaceQuestion.h"
#include "views/DetailExport.h"
#include "views/TideTableViewController.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// File names are built in two places, from a station and a number of days for exports and from the
// table's URL for tables, and both have to follow one pattern. ReplaceQuestion then holds the save
// back while the user decides about an existing file.
class TestSaveNames : public QObject
{
    Q_OBJECT

private slots:
    void extensionFollowsTheFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv to ics") << "/d/San-Francisco-week.csv"
                                    << "ics"
                                    << "/d/San-Francisco-week.ics";
        QTest::newRow("ics to csv") << "/d/tides.ics"
                                    << "csv"
                                    << "/d/tides.csv";
        QTest::newRow("already so") << "/d/tides.csv"
                                    << "csv"
                                    << "/d/tides.csv";
        // The old extension is recognised whatever its case, and the new one is written in lower
        // case.
        QTest::newRow("capitals") << "/d/TIDES.CSV"
                                  << "ics"
                                  << "/d/TIDES.ics";
        QTest::newRow("no extension") << "/d/tides"
                                      << "ics"
                                      << "/d/tides.ics";
        // Only the two export formats are replaced. Another ending counts as part of the name, so
        // tides.txt keeps it and gets .csv added.
        QTest::newRow("another extension kept") << "/d/tides.txt"
                                                << "csv"
                                                << "/d/tides.txt.csv";
        // A dot in a folder name is not the start of an extension: cutting at the last dot of the
        // whole path would turn this into /d/v1.csv.
        QTest::newRow("dots in the folder") << "/d/v1.2/tides"
                                            << "csv"
                                            << "/d/v1.2/tides.csv";
    }
    void extensionFollowsTheFormat()
    {
        QFETCH(QString, path);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(DetailExport::withExtension(path, format), expected);
    }

    void exportNamesItsSpan_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        // Seven days are written as "week", while the 31 days are given as a number.
        QTest::newRow("week") << 7 << "csv"
                              << "San-Francisco-2026-12-25-week.csv";
        QTest::newRow("31 days") << 31 << "ics"
                                 << "San-Francisco-2026-12-25-31-days.ics";
    }
    void exportNamesItsSpan()
    {
        QFETCH(int, days);
        QFETCH(QString, format);
        QFETCH(QString, name);
        // Only the part of the station name before the first comma is used, with its space turned
        // into a hyphen. The date is the first day of the span.
        QCOMPARE(
            DetailExport::fileName(QStringLiteral("San Francisco, San Francisco Bay, California"),
                                   QDate(2026, 12, 25), days, format),
            name);
    }

    void tablesOfAWeekAndAMonthHaveNamesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        // Both end dates count: 25 to 31 December is a difference of 6 and so 7 days, and up to 24
        // January it is 30 and so 31 days.
        QTest::newRow("week") << "2026-12-31"
                              << "San-Francisco-2026-12-25-week.pdf";
        QTest::newRow("31 days") << "2027-01-24"
                                 << "San-Francisco-2026-12-25-31-days.pdf";
    }
    void tablesOfAWeekAndAMonthHaveNamesOfTheirOwn()
    {
        QFETCH(QString, last);
        QFETCH(QString, name);
        // The station is percent-encoded, so %2C has to be decoded to a comma before the name can
        // be cut there. The URL is only taken apart for its query values.
        const QUrl table(QStringLiteral("http://127.0.0.1:1/gettidetable.php?st=San%20Francisco%2C"
                                        "%20San%20Francisco%20Bay%2C%20California"
                                        "&startdate=2026-12-25&enddate=") +
                         last);
        QCOMPARE(TideTableViewController::defaultFileName(table), name);
    }

    void aNewFileIsSavedAtOnce()
    {
        QTemporaryDir dir;
        ReplaceQuestion q;
        int saves = 0;
        // With no file at the path, the action runs inside ask() itself and no question is left
        // open.
        q.ask(dir.filePath("new.csv"), [&] { ++saves; });
        QCOMPARE(saves, 1);
        QVERIFY(!q.asking());
    }

    void aFileThereIsReplacedOnlyWhenTheUserSaysSo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("San-Francisco-2026-12-25-week.csv");
        QFile file(path);
        // Opening for writing creates the file. It stays empty, which shows that its existence
        // alone is enough to raise the question.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ReplaceQuestion q;
        QSignalSpy changed(&q, &ReplaceQuestion::changed);
        int saves = 0;
        // The action is kept, not run, until confirm(); cancel() drops it, which is why the later
        // confirm() saves nothing.
        q.ask(path, [&] { ++saves; });
        QCOMPARE(saves, 0);
        QVERIFY(q.asking());
        // The question names only the file, without its folder.
        QCOMPARE(q.question(), QStringLiteral("Replace “San-Francisco-2026-12-25-week.csv”?"));
        q.cancel();
        QCOMPARE(saves, 0);
        QVERIFY(!q.asking());
        q.confirm(); // nothing left to confirm
        QCOMPARE(saves, 0);

        q.ask(path, [&] { ++saves; });
        q.confirm();
        QCOMPARE(saves, 1);
        QVERIFY(!q.asking());
        // One signal each for ask, cancel, ask and confirm. The confirm() with nothing pending
        // must not add a fifth.
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_GUILESS_MAIN(TestSaveNames)
#include "tst_save_names.moc"
