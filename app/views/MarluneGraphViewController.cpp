#include "views/MarluneGraphViewController.h"

#include "Marlune.h"
#include "platform/ScreenRects.h"

#include <QLoggingCategory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcGraph, "marlune.graph", QtWarningMsg)

MarluneGraphViewController::MarluneGraphViewController(QObject *parent) : ViewController(parent) {}

MarluneGraphViewController::~MarluneGraphViewController()
{
    delete m_wv;
}

void MarluneGraphViewController::init()
{
    if (std::exchange(m_started, true))
        return;
    if (QQuickItem *layer = app()->webLayer(); layer && layer->window()) {
        QQuickWindow *window = layer->window();
        connect(window, &QWindow::widthChanged, this, &MarluneGraphViewController::stageChange);
        connect(window, &QWindow::heightChanged, this, &MarluneGraphViewController::stageChange);
    }
    m_path = m_argument;
    showGraph();
    app()->reloadBanner();
}

void MarluneGraphViewController::showGraph()
{
    setLoading(true);
    loadURL(m_path);
}

void MarluneGraphViewController::loadURL(const QString &address)
{
    if (!m_wv)
        makeWebView();
    if (m_wv)
        m_wv->setProperty("url", QUrl(address));
}

void MarluneGraphViewController::makeWebView()
{
    QQuickItem *layer = app()->webLayer();
    if (!m_webViewComponent || !layer) {
        qCWarning(lcGraph) << "no web view can be made";
        return;
    }
    QObject *made = m_webViewComponent->create(qmlContext(this));
    m_wv = qobject_cast<QQuickItem *>(made);
    if (!m_wv) {
        qCWarning(lcGraph) << "web view not made:" << m_webViewComponent->errorString();
        delete made;
        return;
    }
    m_wv->setParentItem(layer);
    connect(m_wv, SIGNAL(loadError()), this, SLOT(onWebViewError()));
    connect(m_wv, SIGNAL(locationChanged()), this, SLOT(setViewPort()));
    connect(m_wv, SIGNAL(loadComplete()), this, SLOT(wv_LoadComplete()));
    m_onScreen = true;
    setViewPort();
    emit wvChanged();
}

QRectF MarluneGraphViewController::viewPort() const
{
    QQuickItem *layer = app()->webLayer();
    QQuickWindow *window = layer ? layer->window() : nullptr;
    if (!window)
        return {};
    const double ratio = window->devicePixelRatio();
    const QSizeF screen = QSizeF(window->size()) * ratio;
    const QRectF device =
        ScreenRects::belowActionBar(screen, app()->actionBarHeight(), app()->densityClass());
    return ScreenRects::toLayout(device, ratio);
}

void MarluneGraphViewController::setViewPort()
{
    if (!m_wv)
        return;
    const QRectF r = viewPort();
    m_wv->setPosition(r.topLeft());
    m_wv->setSize(r.size());
}

void MarluneGraphViewController::stageChange()
{
    setViewPort();
}

void MarluneGraphViewController::wv_LoadComplete()
{
    setLoading(false);
    putBackOnScreen();
}

void MarluneGraphViewController::onWebViewError()
{
    putBackOnScreen();
    setLoading(false);
}

void MarluneGraphViewController::putBackOnScreen()
{
    // A load that ends after the view left must not bring the page back.
    if (m_wv && m_onScreen && !m_wv->isVisible())
        m_wv->setVisible(true);
}

void MarluneGraphViewController::hideWebView()
{
    m_onScreen = false;
    if (m_wv)
        m_wv->setVisible(false);
    // The overlay lies over the page; it goes with it.
    setLoading(false);
}

void MarluneGraphViewController::backBTN_clickHandler()
{
    app()->pop();
    hideWebView();
    delete m_wv;
    emit wvChanged();
}

void MarluneGraphViewController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
