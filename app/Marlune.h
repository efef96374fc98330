#pragma once

#include "AppServices.h"
#include "Settings.h"
#include "comps/StorageRepair.h"
#include "platform/BannerStrip.h"
#include "services/DisplayPrefs.h"
#include "services/Locator.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <QVariant>
#include <limits>

/**
 * The one application object: shared position, the banner strip, the settings, the
 * services that main hands it and the view stack's navigation requests. Pages hand it
 * to their controllers (`app: Marlune`).
 */
class Marlune : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double _lat READ lat NOTIFY positionChanged)
    Q_PROPERTY(double _long READ lon NOTIFY positionChanged)
    Q_PROPERTY(QObject *bannerView READ bannerView NOTIFY bannerViewChanged)
    Q_PROPERTY(BannerStrip *bannerStrip READ bannerStrip CONSTANT)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor CONSTANT)
    Q_PROPERTY(QColor actionBarChromeColor READ actionBarChromeColor CONSTANT)
    Q_PROPERTY(
        QString actionBarDefaultButtonAppearance READ actionBarDefaultButtonAppearance CONSTANT)
    Q_PROPERTY(QString splashScreenScaleMode READ splashScreenScaleMode CONSTANT)
    Q_PROPERTY(QString firstView READ firstView CONSTANT)
    Q_PROPERTY(QString mapTiles READ mapTiles CONSTANT)
    Q_PROPERTY(QString mapAttribution READ mapAttribution CONSTANT)
    Q_PROPERTY(int actionBarHeight READ actionBarHeight CONSTANT)
    Q_PROPERTY(QQuickItem *webLayer READ webLayer WRITE setWebLayer NOTIFY webLayerChanged)
    Q_PROPERTY(QString windowSize READ windowSize CONSTANT)
    Q_PROPERTY(QString windowMemoryFile READ windowMemoryFile CONSTANT)
    Q_PROPERTY(Locator *locator READ locator CONSTANT)
    Q_PROPERTY(DisplayPrefs *displayPrefs READ displayPrefs CONSTANT)
    /** A save that just failed, in words; empty when there is none to tell. */
    Q_PROPERTY(QString saveNotice READ saveNotice NOTIFY saveNoticeChanged)

public:
    /** The application object over @p services, which main builds first and which outlive it. */
    Marlune(Settings settings, AppServices &services, QObject *parent = nullptr);
    ~Marlune() override;

    /** The QML singleton: the one application object, which must exist before QML loads. */
    static Marlune *create(QQmlEngine *, QJSEngine *);

    /** Latitude of the user, decimal degrees, NaN until known. */
    [[nodiscard]] double lat() const { return m_lat; }
    /** Longitude of the user, decimal degrees east positive, NaN until known. */
    [[nodiscard]] double lon() const { return m_long; }
    /** Sets both coordinates together. */
    void setPosition(double lat, double lon);

    /** What the banner strip loads and where it lies. */
    [[nodiscard]] BannerStrip *bannerStrip() const { return m_bannerStrip; }
    /** The banner strip's web view; null until the window declares it. */
    [[nodiscard]] QObject *bannerView() const { return m_bannerView; }
    void setBannerView(QObject *view);
    /** Asks the banner strip, when there is one, to load its page again. */
    void reloadBanner() const;

    [[nodiscard]] const Settings &settings() const { return m_settings; }
    [[nodiscard]] QString storageDir() const { return m_settings.storageDir; }
    [[nodiscard]] QNetworkAccessManager *network() const { return m_services.network(); }
    /** Where the tide server is: the bundled one (setting "local") or the setting's host. */
    [[nodiscard]] TideServer *tideServer() const { return m_services.tideServer(); }
    /** The client of the tide server's prediction query. */
    [[nodiscard]] Getmarlune *tideFeed() const { return m_services.tideFeed(); }
    /** Buoys, observed water levels and place names. */
    [[nodiscard]] LiveWater *liveWater() const { return m_services.liveWater(); }
    /** Units, datum and clock for every view. */
    [[nodiscard]] DisplayPrefs *displayPrefs() const { return m_services.displayPrefs(); }
    /** A new geolocation source owned by @p parent; null when there is none. */
    [[nodiscard]] QGeoPositionInfoSource *createPositionSource(QObject *parent) const
    {
        return m_services.createPositionSource(parent);
    }
    /** Where distances are measured from, and the user's choice of it. */
    [[nodiscard]] Locator *locator() const { return m_locator; }
    /** What the storage check at start-up repaired; told to the user once, so taken. */
    [[nodiscard]] StorageRepairs takeRepairs() { return std::exchange(m_repairs, {}); }
    /** The tide server's base address; empty while the bundled one starts or when it failed. */
    [[nodiscard]] QUrl tideServerUrl() const;

    [[nodiscard]] QString saveNotice() const { return m_saveNotice; }
    /** Tells the user at once that a change could not be stored (every control's save). */
    void tellSaveFailed(const QString &notice);
    /** The user has read the notice, or it has been shown long enough. */
    Q_INVOKABLE void dismissSaveNotice();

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
    [[nodiscard]] QQuickItem *webLayer() const { return m_webLayer; }
    void setWebLayer(QQuickItem *layer);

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
    void saveNoticeChanged();

private:
    /** The tide server is back, maybe elsewhere: a strip showing its banner loads it there. */
    void bannerFollowsServer(const QUrl &server);

    double m_lat = std::numeric_limits<double>::quiet_NaN();
    double m_long = std::numeric_limits<double>::quiet_NaN();
    QPointer<QObject> m_bannerView;
    QPointer<QQuickItem> m_webLayer;
    Settings m_settings;
    AppServices &m_services;
    BannerStrip *m_bannerStrip;
    StorageRepairs m_repairs;
    QString m_saveNotice;
    Locator *m_locator;
};
