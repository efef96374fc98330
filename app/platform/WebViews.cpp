/*
 * Makes web views from a QML component, then loads and places them. The view is reached through
 * its QML property and method names, so this code needs no web engine type.
 */
#include "platform/WebViews.h"

#include "platform/LinkDiversion.h"
#include "platform/ScreenRects.h"

#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcWebViews, "marlune.webviews", QtWarningMsg)

QQuickItem *WebViews::create(QQuickItem *layer, QObject *owner)
{
    QQmlEngine *engine = layer ? qmlEngine(layer) : nullptr;
    if (!engine)
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Marlune/AppWebView.qml")));
    QObject *object = component.create(qmlContext(layer));
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        qCWarning(lcWebViews) << "no web view:" << component.errorString();
        // The component may have made an object that is not an item; deleting null does nothing.
        delete object;
        return nullptr;
    }
    // The QObject parent decides how long the view lives, the item parent where it is drawn.
    view->setParent(owner ? owner : layer);
    view->setParentItem(layer);
    view->setSize({0, 0});
    return view;
}

LinkDiversion *WebViews::links(const QQuickItem *view)
{
    return view ? view->property("links").value<LinkDiversion *>() : nullptr;
}

void WebViews::load(QQuickItem *view, const QUrl &url)
{
    if (view->property("url").toUrl() == url)
        QMetaObject::invokeMethod(view, "reload");
    else
        view->setProperty("url", url);
}

void WebViews::place(QQuickItem *view, const QRectF &deviceRect, double densityClass)
{
    // The scale stands in for the device pixel ratio: at class 320 it is 2, so 200 device pixels
    // become 100 layout units.
    const QRectF rect = ScreenRects::toLayout(deviceRect, ScreenRects::scale(densityClass));
    view->setPosition(rect.topLeft());
    view->setSize(rect.size());
}
