// Every way of changing a setting goes through the one save, and a save that fails is told
// at once while the control goes back to what is stored.
#include "services/DisplayPrefs.h"
#include "support/FailingWrites.h"
#include "support/TestApp.h"
#include "support/TestMain.h"

#include <QAccessible>
#include <QTest>

namespace {

bool lit(TestApp &t, const char *choice)
{
    return t.find(QString::fromLatin1(choice))->property("checked").toBool();
}

} // namespace

class TestSaving : public QObject
{
    Q_OBJECT

    static bool openSettings(TestApp &t)
    {
        if (!t.waitForDepth(1))
            return false;
        t.app().push(QStringLiteral("SettingsView"));
        return t.waitForDepth(2);
    }

private slots:
    void screenReaderActionsOnAChoiceAreStored_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
        QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
    }
    void screenReaderActionsOnAChoiceAreStored()
    {
        QFETCH(QString, action);
        TestApp t;
        QVERIFY(openSettings(t));
        QAccessibleInterface *metric =
            QAccessible::queryAccessibleInterface(t.find(QStringLiteral("choice_metric")));
        QVERIFY(metric && metric->actionInterface());
        metric->actionInterface()->doAction(action);
        QCOMPARE(t.app().displayPrefs()->units(), QStringLiteral("metric"));
        QVERIFY(lit(t, "choice_metric"));
        QVERIFY(!lit(t, "choice_english")); // one lit in the row
        QCOMPARE(DisplayPrefs(t.storageDir()).units(), QStringLiteral("metric"));

        // The lit one again changes nothing: a choice is not taken back by itself.
        metric->actionInterface()->doAction(action);
        QVERIFY(lit(t, "choice_metric"));
        QVERIFY(!lit(t, "choice_english"));
        QCOMPARE(DisplayPrefs(t.storageDir()).units(), QStringLiteral("metric"));
    }

    void aChoiceThatCannotBeStoredIsToldAndGoesBack()
    {
        TestApp t;
        QVERIFY(openSettings(t));
        t.tap(t.find(QStringLiteral("choice_MHW")));
        QCOMPARE(DisplayPrefs(t.storageDir()).datum(), QStringLiteral("MHW"));
        const QList<QStringList> before = storedPrefs(t.storageDir());
        {
            const FailingWrites full;
            t.tap(t.find(QStringLiteral("choice_24")));
            QTest::keyClick(t.window(), Qt::Key_Space); // the tapped one has the focus
        }
        QCOMPARE(t.app().displayPrefs()->clock(), QStringLiteral("12"));
        QVERIFY(lit(t, "choice_12"));
        QVERIFY(!lit(t, "choice_24"));
        QVERIFY2(t.app().saveNotice().startsWith(QStringLiteral("Could not save: ")),
                 qPrintable(t.app().saveNotice()));
        QVERIFY(t.find(QStringLiteral("saveNotice")));
        QTest::qWait(200);
        t.grab("settings-save-failed");
        // What was stored before is as it was.
        QCOMPARE(storedPrefs(t.storageDir()), before);
        QCOMPARE(DisplayPrefs(t.storageDir()).clock(), QStringLiteral("12"));
    }
};

MARLUNE_TEST_MAIN(TestSaving)
#include "tst_saving.moc"
