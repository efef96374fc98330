/*
 * Builds canned prediction answers and station records for the view tests, and reads or drives the
 * running app through items looked up by object name. The drivers call QML methods by name or tap
 * items through TestApp, so they work only while the item in question is on screen. A missing item
 * shows up as a false result, a zero or a marker text, and only turnSpinner records a test failure
 * itself.
 */
#include "predictions/ViewHelpers.h"

#include "Marlune.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"

#include <QJSEngine>

QByteArray feedXml(const QString &station, const QList<FeedEvent> &events)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<marlune>");
    for (const FeedEvent &e : events) {
        // The five-argument arg() fills the places in one pass, so a "%2" inside the station name
        // stays as it is. Only the station is escaped; the other fields must hold no markup
        // characters.
        xml += QStringLiteral("<item><station>%1</station><date>%2</date><time>%3</time>"
                              "<pred>%4</pred><highlow>%5</highlow></item>")
                   .arg(station.toHtmlEscaped(), e.date, e.time, e.pred, e.highlow);
    }
    return (xml + QStringLiteral("</marlune>")).toUtf8();
}

TideStation *makeStation(const QString &description, bool favourite)
{
    auto *s = new TideStation;
    s->StationDescription = description;
    s->Favorite = favourite;
    s->StationType = QStringLiteral("Tide");
    s->Lat = QStringLiteral("33.45");
    s->Lon = QStringLiteral("-79.12");
    // Without this the QML engine may collect a parentless object that reaches it, and the
    // caller's delete would then be a second one.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

bool openDetail(TestApp &t, TideStation *station)
{
    const int depth = t.depth();
    t.app().push(QStringLiteral("MarluneDetailView1"), QVariant::fromValue<QObject *>(station));
    return t.waitForDepth(depth + 1);
}

void turnSpinner(const TestApp &t, const QDate &day)
{
    QQuickItem *spinner = t.find(QStringLiteral("dsDateSelect"));
    QVERIFY(spinner);
    QMetaObject::invokeMethod(spinner, "setDate", Q_ARG(QVariant, day.year()),
                              Q_ARG(QVariant, day.month()), Q_ARG(QVariant, day.day()));
    QMetaObject::invokeMethod(spinner, "report");
}

QDate spinnerDay(const TestApp &t)
{
    const auto value = [&t](const char *name) {
        QQuickItem *box = t.find(QString::fromLatin1(name));
        return box ? box->property("value").toInt() : 0;
    };
    // A box that is not found counts as 0, which makes the whole date invalid.
    return {value("dsYear"), value("dsMonth"), value("dsDay")};
}

QString textOf(const TestApp &t, const QString &objectName)
{
    QQuickItem *item = t.find(objectName);
    return item ? item->property("text").toString()
                : QStringLiteral("<%1 not shown>").arg(objectName);
}

bool tapRow(const TestApp &t, const QString &listName, int row)
{
    QQuickItem *list = t.find(listName);
    if (!list || row < 0)
        return false;
    // A list view creates items only near its visible part, so itemAtIndex would give null for a
    // row far away.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 0));
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, row));
    if (!item)
        return false;
    t.tap(item);
    return true;
}

int rowOf(const ObservableList *list, const char *field, const QString &value)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->get(i)->property(field).toString() == value)
            return i;
    }
    return -1;
}
