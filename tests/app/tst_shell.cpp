/*
 * Exercises rounding, number text, toolbar tinting, the sorted and filtered station list and the
 * settings lookup, with no window open. The number tests run from tables: a slot ending in _data
 * fills rows that Qt Test feeds one at a time to the slot of the same name. The tint and list
 * slots walk one object through a sequence, so a later check there depends on the calls before it.
 */
#include "MenuItem.h"
#include "Settings.h"
#include "Util.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "skins/ToolBarButtonTint.h"
#include "views/MoorvaleHomeViewController.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <cmath>

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void reduceToThreeDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("25.79") << 25.79 << 25.79;
        QTest::newRow("-80.22") << -80.22 << -80.22;
        QTest::newRow("-122.4194") << -122.4194 << -122.419;
        QTest::newRow("37.7749") << 37.7749 << 37.775;
        QTest::newRow("25.9996") << 25.9996 << 26.0;
        QTest::newRow("-0.5") << -0.5 << -0.5;
        QTest::newRow("0.005") << 0.005 << 0.005;
        // 0.0625 is exact in binary, so 62.5 thousandths is a true tie. This row and the next fix
        // that ties go up: 62.5 becomes 63, but -62.5 becomes -62.
        QTest::newRow("0.0625 half up") << 0.0625 << 0.063;
        QTest::newRow("-0.0625 half toward +inf") << -0.0625 << -0.062;
    }
    void reduceToThreeDecimals()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(Util::reduce(value), expected);
    }

    void formatText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("three digits") << 25.79 << 3 << QString() << "25.790";
        QTest::newRow("negative") << -122.4194 << 3 << QString() << "-122.419";
        QTest::newRow("negative digit count") << 37.7749 << -3 << QString() << "37.775";
        QTest::newRow("separator") << 37.7749 << 2 << ","
                                   << "37,77";
        // Ties go up here too: 2.5 gives 3, and -2.5 in the next row gives -2, not -3.
        QTest::newRow("zero digits") << 2.5 << 0 << QString() << "3";
        QTest::newRow("zero digits negative half") << -2.5 << 0 << QString() << "-2";
        // The minus sign has to go once rounding leaves nothing but zeros.
        QTest::newRow("small negative to zero") << -0.0004 << 3 << QString() << "0.000";
        QTest::newRow("NaN") << std::nan("") << 3 << QString() << "NaN";
    }
    void formatText()
    {
        QFETCH(double, value);
        QFETCH(int, digits);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        QCOMPARE(MoorvaleHomeViewController::format(value, digits, separator), text);
    }

    void reduceKeepsNaN() { QVERIFY(std::isnan(Util::reduce(std::nan("")))); }

    // The count rises when a call touches the pictures: not for grey while untinted, once for each
    // chrome call even if the colour repeats, and once for the return to grey. The sequence
    // therefore reads 0, 2, 3, 3.
    void tintRule()
    {
        ToolBarButtonTint tint;
        const QColor grey(0xDDDDDD);
        const QColor chrome(QStringLiteral("#836208"));

        tint.drawBackground(grey);
        QCOMPARE(tint.transformsApplied(), 0);
        QVERIFY(!tint.tinted());
        QCOMPARE(tint.source(QStringLiteral("qrc:/x/TBButton_up.svg")),
                 QUrl(QStringLiteral("qrc:/x/TBButton_up.svg")));

        tint.drawBackground(chrome);
        tint.drawBackground(chrome);
        QCOMPARE(tint.transformsApplied(), 2);
        QVERIFY(tint.tinted());
        QCOMPARE(tint.transformColor(), chrome);
        QCOMPARE(tint.source(QStringLiteral("qrc:/x/TBButton_up.svg")),
                 QUrl(QStringLiteral("image://tint/TBButton_up.svg?color=836208")));

        // Back to grey: the tint comes off once, then the pictures are left alone.
        tint.drawBackground(grey);
        QCOMPARE(tint.transformsApplied(), 3);
        QVERIFY(!tint.tinted());
        QVERIFY(!tint.transformColor().isValid());
        tint.drawBackground(grey);
        QCOMPARE(tint.transformsApplied(), 3);
    }

    // The reference grey must come out as exactly the chrome colour, and half-transparent black
    // must keep its alpha of 128. ARGB32 is not premultiplied, so colour and alpha are stored
    // independently.
    void tintTransformMapsReferenceGreyToChrome()
    {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(0xDD, 0xDD, 0xDD, 255));
        image.setPixel(1, 0, qRgba(0, 0, 0, 128));
        const QImage out =
            ToolBarButtonTint::applyTransform(image, QColor(QStringLiteral("#836208")));
        QCOMPARE(QColor(out.pixel(0, 0)), QColor(QStringLiteral("#836208")));
        QCOMPARE(qAlpha(out.pixel(1, 0)), 128);
    }

    void listSortFilterAndLateAdditions()
    {
        ObservableList list(&TideStation::staticMetaObject);
        // Watches the model's signals for the rest of the test and fails it if a change of rows is
        // announced inconsistently.
        QAbstractItemModelTester tester(&list,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const auto station = [](const char *name, int distance) {
            auto *s = new TideStation;
            s->StationDescription = QString::fromLatin1(name);
            s->Distance = distance;
            return s;
        };
        list.addItem(station("Charlie", 30));
        list.addItem(station("alpha", 10000));
        list.addItem(station("Bravo", 5));
        const auto names = [&list] {
            QStringList out;
            for (QObject *o : list.shown())
                out << o->property("StationDescription").toString();
            return out;
        };
        QCOMPARE(names(), (QStringList{"Charlie", "alpha", "Bravo"}));

        // These flags give an ascending, numeric order: 5, 30, 10000. Compared as text, 10000
        // would come first.
        list.setSort(ObservableList::SortKey{"Distance", false, true});
        list.refresh();
        QCOMPARE(names(), (QStringList{"Bravo", "Charlie", "alpha"}));

        // Added after the sort, Delta takes its place at once, 7 between 5 and 30, without a
        // refresh.
        list.addItem(station("Delta", 7));
        QCOMPARE(names(), (QStringList{"Bravo", "Delta", "Charlie", "alpha"}));

        list.setFilter([](const QObject *o) {
            return o->property("StationDescription")
                .toString()
                .contains(QLatin1Char('a'), Qt::CaseInsensitive);
        });
        list.refresh();
        QCOMPARE(names(), (QStringList{"Bravo", "Delta", "Charlie", "alpha"}));
        list.addItem(station("Echo", 1)); // filtered out
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.source().size(), 5);
        list.addItems({station("Foxtrot", 6), station("Golf", 2), station("Hotel", 6)});
        QCOMPARE(names(), (QStringList{"Bravo", "Delta", "Charlie", "alpha"})); // none has an "a"
        // Kilo is filtered out, and Lima at 6 goes between Bravo at 5 and Delta at 7: a batch
        // obeys filter and sort as a single addition does.
        list.addItems({station("Kilo", 6), station("Lima", 6)});
        QCOMPARE(names(), (QStringList{"Bravo", "Lima", "Delta", "Charlie", "alpha"}));

        // Descending text order that ignores case: by character code the lowercase alpha would
        // lead the list instead of ending it.
        list.setSort(ObservableList::SortKey{"StationDescription", true, false});
        list.refresh();
        QCOMPARE(names(), (QStringList{"Lima", "Delta", "Charlie", "Bravo", "alpha"}));

        QCOMPARE(list.roleNames().value(ObservableList::RecordRole), QByteArray("record"));
        QCOMPARE(list.data(list.index(0), ObservableList::RecordRole).value<QObject *>(),
                 list.get(0));
        list.removeAll();
        QCOMPARE(list.count(), 0);
    }

    // The server is set in both places and comes from the arguments; the probe address is set in
    // the environment alone and comes from there. The variables belong to the whole process, so
    // they are cleared, after which the server falls back to local.
    void settingsCommandLineOverridesEnvironment()
    {
        qputenv("MARLUNE_TIDE_SERVER", "tides.example:8642");
        qputenv("MARLUNE_PROBE_URL", "http://probe.example/");
        const Settings s = Settings::fromArguments(
            {QStringLiteral("marlune"), QStringLiteral("--tide-server"),
             QStringLiteral("127.0.0.1:7000"), QStringLiteral("--storage-dir"),
             QStringLiteral("/tmp/marlune-test")});
        QCOMPARE(s.tideServer, QStringLiteral("127.0.0.1:7000"));
        QCOMPARE(s.probeUrl, QStringLiteral("http://probe.example/"));
        QCOMPARE(s.storageDir, QStringLiteral("/tmp/marlune-test"));
        qunsetenv("MARLUNE_TIDE_SERVER");
        qunsetenv("MARLUNE_PROBE_URL");
        QCOMPARE(Settings::fromEnvironment().tideServer, QStringLiteral("local"));
    }
};

QTEST_GUILESS_MAIN(TestShell)
#include "tst_shell.moc"
