#include "MarluneGraphViewController.h"

#include "BannerReload.h"
#include "FailureWords.h"
#include "Marlune.h"
#include "ScreenRects.h"
#include "TideServer.h"

#include <QLoggingCategory>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcGraph, "marlune.graph", QtWarningMsg)

MarluneGraphViewController::MarluneGraphViewController(QObject *parent)
    : QObject(parent), m_load(new LoadState(QStringLiteral("Loading the tide graph…"), this))
{
    connect(m_load, &LoadState::retryRequested, this, &MarluneGraphViewController::retry);
}

MarluneGraphViewController::~MarluneGraphViewController()
{
    delete m_wv;
}

void MarluneGraphViewController::init()
{
    if (std::exchange(m_started, true))
        return;
    if (QQuickItem *layer = Marlune::instance()->webLayer; layer && layer->window()) {
        QQuickWindow *window = layer->window();
        connect(window, &QWindow::widthChanged, this, &MarluneGraphViewController::stageChange);
        connect(window, &QWindow::heightChanged, this, &MarluneGraphViewController::stageChange);
    }
    m_path = m_argument;
    showGraph();
    reloadBanner();
}

void MarluneGraphViewController::showGraph()
{
    if (m_path.isEmpty()) {
        // No address: the bundled server never listened, so there is nothing to ask.
        qCWarning(lcGraph) << "no tide graph: the tide server has never run";
        m_load->setFailure(FailureWords::feed(FeedFault::NoServer), false);
        return;
    }
    setLoading(true);
    m_load->setLoading();
    loadURL(m_path);
}

void MarluneGraphViewController::retry()
{
    TideServer *server = Marlune::instance()->tideServer();
    server->retry();
    m_load->setLoading();
    setLoading(true);
    server->whenReady(
        this, [this](const QUrl &) { loadURL(m_path); },
        [this](const QString &) { onWebViewError(0); });
}

void MarluneGraphViewController::loadURL(const QString &address)
{
    if (!m_wv)
        makeWebView();
    if (!m_wv)
        return;
    // The same address again (Retry) is a reload: setting it would change nothing.
    if (m_wv->property("url").toUrl() == QUrl(address))
        QMetaObject::invokeMethod(m_wv, "reload");
    else
        m_wv->setProperty("url", QUrl(address));
}

void MarluneGraphViewController::makeWebView()
{
    QQuickItem *layer = Marlune::instance()->webLayer;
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
    connect(m_wv, SIGNAL(loadError(int)), this, SLOT(onWebViewError(int)));
    connect(m_wv, SIGNAL(locationChanged()), this, SLOT(setViewPort()));
    connect(m_wv, SIGNAL(loadComplete()), this, SLOT(wv_LoadComplete()));
    m_onScreen = true;
    setViewPort();
    emit wvChanged();
}

QRectF MarluneGraphViewController::viewPort() const
{
    QQuickItem *layer = Marlune::instance()->webLayer;
    QQuickWindow *window = layer ? layer->window() : nullptr;
    if (!window)
        return {};
    const double ratio = window->devicePixelRatio();
    const QSizeF screen = QSizeF(window->size()) * ratio;
    const QRectF device = ScreenRects::belowActionBar(
        screen, Marlune::instance()->actionBarHeight(), Marlune::instance()->densityClass());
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
    m_load->setData();
    putBackOnScreen();
}

void MarluneGraphViewController::onWebViewError(int httpStatus)
{
    const bool running = Marlune::instance()->tideServer()->state() != TideServer::State::Failed;
    qCWarning(lcGraph).noquote() << "tide graph" << m_path << "did not load:"
                                 << (httpStatus ? QStringLiteral("HTTP %1").arg(httpStatus)
                                                : QStringLiteral("no answer"));
    // Whatever the web view shows for the failure stays hidden behind the words.
    if (m_wv)
        m_wv->setVisible(false);
    m_load->setFailure(FailureWords::feed(httpStatus ? faultOfStatus(httpStatus)
                                          : running  ? FeedFault::NoAnswer
                                                     : FeedFault::NoServer));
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
    Marlune::instance()->pop();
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
