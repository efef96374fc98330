/*
 * Builds the app in the order settings, services, app object, QML engine, window, and gives tests
 * ways to look at it and tap it. Lookups start at the window and walk the item tree afresh on each
 * call, so a test sees the view that is on top at that moment. Reading the stored preferences
 * bypasses the app and opens the database file through a connection of its own.
 */
#include "support/TestApp.h"

#include "Engine.h"

#include <QDir>
#include <QQmlContext>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

Settings testSettings(const QString &storageDir)
{
    // The environment is the base; only the fields set below are fixed, and the rest still follow
    // the variables of the test run.
    Settings s = Settings::fromEnvironment();
    s.storageDir = storageDir;
    s.positionSource = QStringLiteral("none");
    s.probeUrl = QStringLiteral("http://127.0.0.1:9/");
    s.bannerUrl = QStringLiteral("about:blank");
    s.tideServer = QStringLiteral("127.0.0.1:9");
    // Live sources that refuse at once: no test reaches the public services.
    s.buoyService = QStringLiteral("http://127.0.0.1:9");
    s.waterLevelService = QStringLiteral("http://127.0.0.1:9/datagetter");
    s.windowSize = QStringLiteral("1280x800");
    return s;
}

TestApp::TestApp(const std::function<void(Settings &)> &adjust,
                 const std::function<void(AppServices &)> &adjustServices)
{
    Settings s = testSettings(m_storage.path());
    if (adjust)
        adjust(s);
    m_services = std::make_unique<AppServices>(s);
    if (adjustServices)
        adjustServices(*m_services);
    m_app = std::make_unique<Marlune>(s, *m_services);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    setupEngine(*m_engine);
    m_engine->load(mainQmlUrl());
    // If the QML fails to load there is no root object and the window stays null, which is why
    // tests check window() first.
    if (!m_engine->rootObjects().isEmpty())
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    if (m_window)
        (void)QTest::qWaitForWindowExposed(m_window);
}

TestApp::~TestApp()
{
    // The QML objects go first, while the app and the services they were built on still exist.
    m_engine.reset();
    m_app.reset();
    m_services.reset();
}

QQuickItem *TestApp::currentView() const
{
    auto *stack = findItem(m_window, QStringLiteral("viewStack"));
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

int TestApp::depth() const
{
    auto *stack = findItem(m_window, QStringLiteral("viewStack"));
    return stack ? stack->property("depth").toInt() : 0;
}

QObject *TestApp::controller() const
{
    QQuickItem *view = currentView();
    return view ? view->property("controller").value<QObject *>() : nullptr;
}

QQuickItem *TestApp::find(const QString &objectName) const
{
    return findItem(m_window, objectName);
}

bool TestApp::waitForDepth(int wanted, int timeoutMs) const
{
    auto *stack = findItem(m_window, QStringLiteral("viewStack"));
    // The depth alone is not enough, because a stack view is busy until its transition ends.
    // Without a stack the condition cannot hold and the wait runs to its timeout.
    return QTest::qWaitFor(
        [&] { return depth() == wanted && stack && !stack->property("busy").toBool(); }, timeoutMs);
}

void TestApp::tap(QQuickItem *item) const
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

QString TestApp::grab(const QString &name) const
{
    const QString dir = QStringLiteral(MARLUNE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    m_window->grabWindow().save(path);
    return path;
}

QList<QStringList> storedPrefs(const QString &storageDir)
{
    QList<QStringList> out;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(QDir(storageDir).filePath(QStringLiteral("prefs.db")));
        db.open();
        QSqlQuery q(QStringLiteral("SELECT key, value FROM UserPrefs ORDER BY rowid"), db);
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString()});
    }
    // The inner block has destroyed the query and the handle by now; Qt warns if a connection is
    // removed while still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return out;
}

namespace {
QQuickItem *findIn(QObject *node, const QString &name, int depth)
{
    if (!node || depth > 64)
        return nullptr;
    // Depth first, a parent before its children, so with duplicate names the first visible match
    // in tree order wins.
    if (auto *item = qobject_cast<QQuickItem *>(node)) {
        if (item->objectName() == name && item->isVisible())
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findIn(child, name, depth + 1))
                return found;
        }
    }
    for (QObject *child : node->children()) {
        if (qobject_cast<QQuickItem *>(child))
            continue; // visited as a visual child, or not visual at all
        if (QQuickItem *found = findIn(child, name, depth + 1))
            return found;
    }
    return nullptr;
}
} // namespace

QQuickItem *findItem(QObject *root, const QString &objectName)
{
    // A window is searched from its content item. A null root passes the cast as null and findIn
    // returns null.
    if (auto *window = qobject_cast<QQuickWindow *>(root))
        return findIn(window->contentItem(), objectName, 0);
    return findIn(root, objectName, 0);
}
