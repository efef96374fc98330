// The program answers --help and --version on a machine with no display at all.
#include <QProcess>
#include <QTest>

// Starts the built program as a child process with the display variables removed and checks that
// it prints its help or version text and exits with 0. Each data row pairs an argument list with
// the texts that standard output must contain, and the test function runs once per row.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("printed");
        const QStringList help{"Usage: ",
                               "--help",
                               "--version",
                               "--tide-server <value>",
                               "--storage-dir <value>",
                               "MARLUNE_BANNER_URL"};
        // The closing newline pins the end of the version: 1.2 would not match a printed 1.2.1.
        const QStringList version{QStringLiteral("Marlune " MARLUNE_PROJECT_VERSION "\n")};
        QTest::newRow("--help") << QStringList{"--help"} << help;
        QTest::newRow("-h") << QStringList{"-h"} << help;
        QTest::newRow("--help-all") << QStringList{"--help-all"} << help;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        // The xcb platform needs an X server, so the version must be answered before that plugin
        // loads.
        QTest::newRow("GUI option first")
            << QStringList{"-platform", "xcb", "--version"} << version;
        QTest::newRow("with a setting")
            << QStringList{"--tide-server", "127.0.0.1:1", "--help"} << help;
    }
    void answersWithoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, printed);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, since an inherited "offscreen" would let a GUI start without a
        // display.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(MARLUNE_APP), arguments);
        // False if the program never started or still runs after 20 seconds.
        QVERIFY(app.waitForFinished(20000));
        const QString out = QString::fromLocal8Bit(app.readAllStandardOutput());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(app.readAllStandardError()));
        for (const QString &text : printed)
            QVERIFY2(out.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + out));
    }
};

// Creates a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
