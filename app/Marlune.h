#pragma once

#include "Settings.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <limits>

class QNetworkAccessManager;
class TideServer;

/**
 * The one application object: shared position, the banner strip, the settings, the
 * network access and the view stack's navigation requests. Views reach it as their
 * parent application.
 */
class Marlune : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double _lat READ lat NOTIFY positionChanged)
    Q_PROPERTY(double _long READ lon NOTIFY positionChanged)
    Q_PROPERTY(QObject *bannerView READ bannerViewObject NOTIFY bannerViewChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor actionBarChromeColor READ actionBarChromeColor CONSTANT)
    Q_PROPERTY(
        QString actionBarDefaultButtonAppearance READ actionBarDefaultButtonAppearance CONSTANT)
    Q_PROPERTY(QString splashScreenScaleMode READ splashScreenScaleMode CONSTANT)
    Q_PROPERTY(QString firstView READ firstView CONSTANT)
    Q_PROPERTY(QString mapTiles READ mapTiles CONSTANT)
    Q_PROPERTY(QString mapAttribution READ mapAttribution CONSTANT)
    Q_PROPERTY(int actionBarHeight READ actionBarHeight CONSTANT)
    Q_PROPERTY(QQuickItem *webLayer MEMBER webLayer NOTIFY webLayerChanged)
    Q_PROPERTY(QString windowSize READ windowSize CONSTANT)
    Q_PROPERTY(QString windowMemoryFile READ windowMemoryFile CONSTANT)

public:
    explicit Marlune(Settings settings, QObject *parent = nullptr);
    ~Marlune() override;

    static Marlune *instance();
    static Marlune *create(QQmlEngine *, QJSEngine *);

    /** Latitude of the user, decimal degrees, NaN until known. */
    double _lat = std::numeric_limits<double>::quiet_NaN();
    /** Longitude of the user, decimal degrees east positive, NaN until known. */
    double _long = std::numeric_limits<double>::quiet_NaN();
    /** The banner strip's web view; empty until the home view first creates it. */
    QPointer<QObject> bannerView;

    [[nodiscard]] double lat() const { return _lat; }
    [[nodiscard]] double lon() const { return _long; }
    /** Sets both coordinates together, as every writer must. */
    void setPosition(double lat, double lon);

    [[nodiscard]] QObject *bannerViewObject() const { return bannerView; }
    void setBannerView(QObject *view);

    [[nodiscard]] const Settings &settings() const { return m_settings; }
    [[nodiscard]] QString storageDir() const { return m_settings.storageDir; }
    [[nodiscard]] QNetworkAccessManager *network() const { return m_network; }
    /** Where the tide server is: the bundled one (setting "local") or the setting's host. */
    [[nodiscard]] TideServer *tideServer() const { return m_tideServer; }
    /** The tide server's base address; empty while the bundled one starts or when it failed. */
    [[nodiscard]] QUrl tideServerUrl() const;

    [[nodiscard]] QColor backgroundColor() const { return QColor(0xC3B590); }
    [[nodiscard]] QColor actionBarChromeColor() const { return QColor(QStringLiteral("#836208")); }
    [[nodiscard]] QString actionBarDefaultButtonAppearance() const
    {
        return QStringLiteral("beveled");
    }
    [[nodiscard]] QString splashScreenScaleMode() const { return QStringLiteral("stretch"); }
    [[nodiscard]] QString firstView() const { return QStringLiteral("MoorvaleHomeView"); }
    [[nodiscard]] QString mapTiles() const { return m_settings.mapTiles; }
    [[nodiscard]] QString mapAttribution() const { return m_settings.mapAttribution; }
    [[nodiscard]] QString windowSize() const { return m_settings.windowSize; }
    /** Where the window's size is kept between runs. */
    [[nodiscard]] QString windowMemoryFile() const;
    /** Height of the action bar in layout units. */
    [[nodiscard]] int actionBarHeight() const { return 64; }

    /** The layer above the view stack and the action bar where web views are placed. */
    QPointer<QQuickItem> webLayer;

    /** Density class in dpi: 160 times the device pixel ratio of the primary screen. */
    [[nodiscard]] Q_INVOKABLE double densityClass() const;

    /** Asks the view stack to push @p view with at most one argument. */
    Q_INVOKABLE void push(const QString &view, const QVariant &argument = {});
    /** Asks the view stack to pop the top view. */
    Q_INVOKABLE void pop();

signals:
    void positionChanged();
    void bannerViewChanged();
    void webLayerChanged();
    void pushRequested(const QString &view, const QVariant &argument);
    void popRequested();
    /** The tide server's address became known. */
    void tideServerReady(const QUrl &url);

private:
    Settings m_settings;
    QNetworkAccessManager *m_network;
    TideServer *m_tideServer;
};
