/*
 * Shows the tide graph page in the web view handed in through setWv, with a load state that says
 * why when the page is missing. init turns the argument into the address, whose change signal
 * announces the page to load, and the web view reports back through wv_LoadComplete or
 * onWebViewError. A page that got no answer waits for the tide server's ready signal or the user's
 * retry; both load it again through reloadWhereServerIs. The app must be set before init runs,
 * since the banner and the web layer are reached through it.
 */
#include "views/MarluneGraphViewController.h"

#include "Formatter.h"
#include "Marlune.h"
#include "platform/ScreenRects.h"
#include "services/TideServer.h"
#include "services/live/LiveWater.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QUrlQuery>

// Warnings show by default; the info line about a second load appears only when this category is
// turned on.
Q_LOGGING_CATEGORY(lcGraph, "marlune.graph", QtWarningMsg)

MarluneGraphViewController::MarluneGraphViewController(QObject *parent)
    : ViewController(parent), m_load(new LoadState(QStringLiteral("Loading the tide graph…"), this))
{
    connect(this, &ViewController::appChanged, this, &MarluneGraphViewController::setViewPort);
    connect(this, &ViewController::appChanged, this, [this] {
        connect(app()->tideServer(), &TideServer::ready, this, [this] {
            m_triedSinceReady = false;
            // The exchange clears the wait mark even when the page has left the failure state
            // meanwhile, so one failure brings at most one reload from here.
            if (!std::exchange(m_waitsForServer, false) || m_load->phase() != LoadState::Failure)
                return;
            m_load->setLoading();
            setLoading(true);
            reloadWhereServerIs();
        });
    });
    connect(m_load, &LoadState::retryRequested, this, &MarluneGraphViewController::retry);
}

void MarluneGraphViewController::setWv(QQuickItem *wv)
{
    if (m_wv == wv)
        return;
    m_wv = wv;
    emit wvChanged();
}

void MarluneGraphViewController::init()
{
    // A second call must not connect the window signals twice or start the load again.
    if (std::exchange(m_started, true))
        return;
    if (QQuickItem *layer = app()->webLayer(); layer && layer->window()) {
        QQuickWindow *window = layer->window();
        connect(window, &QWindow::widthChanged, this, &MarluneGraphViewController::setViewPort);
        connect(window, &QWindow::heightChanged, this, &MarluneGraphViewController::setViewPort);
    }
    setOnScreen(true);
    app()->reloadBanner();
    if (m_argument.isEmpty()) {
        // No address: the bundled server never listened, so there is nothing to ask.
        qCWarning(lcGraph) << "no tide graph: the tide server has never run";
        m_load->setFailure(Formatter::feedFault(FeedFault::NoServer), false);
        return;
    }
    setLoading(true);
    m_address = QUrl(m_argument);
    emit addressChanged();
}

void MarluneGraphViewController::retry()
{
    TideServer *server = app()->tideServer();
    server->retry();
    // Leaving the failure state here also keeps a later ready signal from starting a second load
    // beside the one below.
    m_load->setLoading();
    setLoading(true);
    // The same page again, once the server is there, wherever it is.
    server->whenReady(
        this, [this](const QUrl &) { reloadWhereServerIs(); },
        [this](const QString &) { onWebViewError(0); });
}

void MarluneGraphViewController::reloadWhereServerIs()
{
    const QUrl followed = app()->tideServer()->follow(m_address);
    if (followed != m_address) {
        m_address = followed;
        emit addressChanged();
    } else if (m_wv) {
        // A load of the address itself: a reload after a failure reloads the failure.
        m_wv->setProperty("url", m_address);
    }
}

// Empty until the app's web layer sits in a window. The window size is scaled to device pixels for
// the action bar rule and the result is scaled back: 400 by 800 at ratio 2 is measured as 800 by
// 1600.
QRectF MarluneGraphViewController::viewPort() const
{
    QQuickItem *layer = app() ? app()->webLayer() : nullptr;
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
    emit viewPortChanged();
}

void MarluneGraphViewController::wv_LoadComplete()
{
    setLoading(false);
    m_load->setData();
    // The script draws into the page, so it can run only once the page has loaded.
    drawObserved();
}

void MarluneGraphViewController::drawObserved()
{
    const QUrlQuery query(m_address);
    const WaterLevelSeries *series = m_wv ? app()->liveWater()->observed(query.queryItemValue(
                                                QStringLiteral("st"), QUrl::FullyDecoded))
                                          : nullptr;
    // Only on the graph's own datum and units: another datum would draw a false offset.
    const QString datum = query.queryItemValue(QStringLiteral("datum"));
    // A missing datum accepts the series as it is, but missing units count as not metric. With
    // units=metric, a series in "m" is drawn, while one in any other unit makes the two tests
    // differ and nothing is drawn.
    const QString units = query.queryItemValue(QStringLiteral("units"));
    if (!series || (!datum.isEmpty() && datum != series->datum) ||
        (units == u"metric") != (series->units == u"m"))
        return;
    QString points;
    for (const auto &p : series->points)
        points += QStringLiteral("[%1,%2],")
                      .arg(p.time.toSecsSinceEpoch())
                      .arg(QString::number(p.value, 'f', 3));
    // Each point ends in a comma, so the last comma goes; an empty series stays empty and gives
    // the script "[]".
    points.chop(1);
    QFile draw(QStringLiteral(":/assets/graph-observed.js"));
    if (!draw.open(QIODevice::ReadOnly))
        return;
    QMetaObject::invokeMethod(
        m_wv, "runJavaScript",
        Q_ARG(QString, QString::fromUtf8(draw.readAll()) + QStringLiteral("([%1])").arg(points)));
}

// Status 404 is an answer, so waiting for the server would not help and the failure shows at once.
// Status 0 with the server ready loads the page once more and leaves the load state alone; a
// second 0 before the next ready signal shows the failure and stays marked as waiting.
void MarluneGraphViewController::onWebViewError(int httpStatus)
{
    TideServer *server = app()->tideServer();
    const bool running = server->state() != TideServer::State::Failed;
    m_waitsForServer = httpStatus == 0;
    // A load sent while the server was away may fail only once it is back: once more, there.
    if (m_waitsForServer && server->state() == TideServer::State::Ready &&
        !std::exchange(m_triedSinceReady, true)) {
        qCInfo(lcGraph) << "tide graph failed while the server is back: loading it again";
        reloadWhereServerIs();
        return;
    }
    qCWarning(lcGraph).noquote() << "tide graph" << m_address.toString() << "did not load:"
                                 << (httpStatus ? QStringLiteral("HTTP %1").arg(httpStatus)
                                                : QStringLiteral("no answer"));
    // What the web view shows for the failure stays hidden behind the words.
    m_load->setFailure(Formatter::feedFault(httpStatus ? faultOfStatus(httpStatus)
                                            : running  ? FeedFault::NoAnswer
                                                       : FeedFault::NoServer));
    setLoading(false);
}

void MarluneGraphViewController::hideWebView()
{
    // A load that ends after this must not bring the page back; the overlay goes with it.
    setOnScreen(false);
    setLoading(false);
}

void MarluneGraphViewController::backBTN_clickHandler()
{
    app()->pop();
    hideWebView();
}

void MarluneGraphViewController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MarluneGraphViewController::setOnScreen(bool onScreen)
{
    if (m_onScreen == onScreen)
        return;
    m_onScreen = onScreen;
    emit onScreenChanged();
}
