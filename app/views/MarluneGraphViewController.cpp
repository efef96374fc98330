#include "views/MarluneGraphViewController.h"

#include "Marlune.h"
#include "platform/ScreenRects.h"

#include <QQuickWindow>

MarluneGraphViewController::MarluneGraphViewController(QObject *parent) : ViewController(parent)
{
    connect(this, &ViewController::appChanged, this, &MarluneGraphViewController::setViewPort);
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
    if (std::exchange(m_started, true))
        return;
    if (QQuickItem *layer = app()->webLayer(); layer && layer->window()) {
        QQuickWindow *window = layer->window();
        connect(window, &QWindow::widthChanged, this, &MarluneGraphViewController::setViewPort);
        connect(window, &QWindow::heightChanged, this, &MarluneGraphViewController::setViewPort);
    }
    setLoading(true);
    setOnScreen(true);
    m_address = QUrl(m_argument);
    emit addressChanged();
    app()->reloadBanner();
}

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
}

void MarluneGraphViewController::onWebViewError()
{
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
