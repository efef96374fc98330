#include "views/MoorvaleHomeViewController.h"

#include "Marlune.h"
#include "MenuItem.h"
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/TideState.h"
#include "platform/BannerStrip.h"
#include "platform/ObservableList.h"
#include "platform/ReachabilityMonitor.h"
#include "services/TideServer.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <cmath>

Q_LOGGING_CATEGORY(lcHome, "marlune.home", QtWarningMsg)

namespace {

struct MenuEntry
{
    const char *text;
    const char *icon;
    const char *view;
    bool favourites;
};

const MenuEntry kMenu[] = {
    {"Tide Stations", "btTides.png", "TideStateListView", false},
    {"Favorite Tide Stations", "btFavTides.png", "TideListView", true},
    {"Moon Phases", "btMoon.png", "MoonPhasesView", false},
    {"Information", "btInformation.png", "AboutView", false},
};

struct PrefDefault
{
    const char *key;
    const char *value;
};

const PrefDefault kPrefDefaults[] = {
    {"SearchRadius", "200"},
    {"AutoLocate", "true"},
    {"UserLat", "25.79"},
    {"UserLon", "-80.22"},
};

constexpr int kFirstInterval = 100;
constexpr int kLaterInterval = 600000;
constexpr int kProbeInterval = 1000;
// A location service that neither reports nor fails (a desktop without one) is no sensor.
constexpr int kFirstFixDeadline = 10000;

/** A stored coordinate as a number: empty or absent is 0, anything else that is no number NaN. */
double storedNumber(const std::optional<UserPrefs> &pref)
{
    const QString text = pref ? pref->value.trimmed() : QString();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace

MoorvaleHomeViewController::MoorvaleHomeViewController(QObject *parent)
    : ViewController(parent), m_menuItems(new ObservableList(&MenuItem::staticMetaObject, this))
{
    m_firstFixDeadline.setSingleShot(true);
    m_firstFixDeadline.setInterval(kFirstFixDeadline);
    connect(&m_firstFixDeadline, &QTimer::timeout, this,
            &MoorvaleHomeViewController::useStoredPositionMeanwhile);
    connect(this, &ViewController::appChanged, this, [this] {
        connect(app()->bannerStrip(), &BannerStrip::loadComplete, this,
                &MoorvaleHomeViewController::wv_LoadComplete, Qt::UniqueConnection);
    });
}

MoorvaleHomeViewController::~MoorvaleHomeViewController() = default;

void MoorvaleHomeViewController::loadMenu()
{
    if (m_menuItems->count() > 0)
        return;
    for (const MenuEntry &e : kMenu)
        m_menuItems->addItem(new MenuItem(QString::fromUtf8(e.text), QString::fromUtf8(e.icon)));
}

void MoorvaleHomeViewController::menuLst_changeHandler(int index)
{
    if (index < 0 || index >= int(std::size(kMenu)))
        return;
    setLoading(true);
    const MenuEntry &e = kMenu[index];
    QVariant argument;
    if (e.favourites)
        argument = QVariant::fromValue<QObject *>(
            new TideState(QString::fromLatin1(TideState::favourites)));
    app()->push(QString::fromLatin1(e.view), argument);
}

void MoorvaleHomeViewController::loadSearch()
{
    const double lat = app()->lat(), lon = app()->lon();
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    if (m_searchLoaded && same(lat, m_searchLat) && same(lon, m_searchLon))
        return;
    try {
        m_search->setStations(DBHelper(app()->storageDir()).loadTideStations(), lat, lon);
        m_searchLoaded = true;
        m_searchLat = lat;
        m_searchLon = lon;
    } catch (const DatabaseError &error) {
        qCWarning(lcHome) << "no stations to search:" << error.what();
    }
}

void MoorvaleHomeViewController::search(const QString &text)
{
    loadSearch();
    m_search->search(text);
    setResultsShown(!text.trimmed().isEmpty());
}

void MoorvaleHomeViewController::showNearby()
{
    loadSearch();
    m_search->showNearest(50);
    setResultsShown(true);
}

void MoorvaleHomeViewController::closeResults()
{
    setResultsShown(false);
}

void MoorvaleHomeViewController::resultsList_changeHandler(int row)
{
    if (TideStation *station = m_search->get(row))
        app()->push(QStringLiteral("MarluneDetailView1"), QVariant::fromValue<QObject *>(station));
}

void MoorvaleHomeViewController::showSettings()
{
    app()->push(QStringLiteral("SettingsView"));
}

void MoorvaleHomeViewController::setResultsShown(bool shown)
{
    if (m_resultsShown == shown)
        return;
    m_resultsShown = shown;
    emit resultsShownChanged();
}

void MoorvaleHomeViewController::activate()
{
    try {
        loadBanner();
        readPreferences();
        getLocal();
        startProbe();
    } catch (const DatabaseError &error) {
        // The step ends here; the overlay must not stay up over a working menu.
        qCWarning(lcHome) << "activation step failed:" << error.what();
        setLoading(false);
    }
}

void MoorvaleHomeViewController::loadBanner()
{
    const QString setting = app()->settings().bannerUrl;
    if (!setting.isEmpty()) {
        loadURL(setting);
        return;
    }
    // No banner page of its own: the tide server's, once it is known.
    app()->tideServer()->whenReady(
        this,
        [this](const QUrl &base) {
            loadURL(TideServer::endpoint(base, QStringLiteral("/banner")).toString());
        },
        [](const QString &reason) { qCInfo(lcHome) << "no banner page:" << reason; });
}

void MoorvaleHomeViewController::loadURL(const QString &address)
{
    app()->bannerStrip()->load(QUrl(address));
}

QQuickItem *MoorvaleHomeViewController::wv() const
{
    return app() ? app()->bannerStrip()->view() : nullptr;
}

void MoorvaleHomeViewController::wv_LoadComplete()
{
    setLoading(false);
}

void MoorvaleHomeViewController::readPreferences()
{
    QList<UserPrefs> prefs;
    DBHelper db(app()->storageDir());
    for (const PrefDefault &d : kPrefDefaults) {
        const QString key = QString::fromLatin1(d.key);
        std::optional<UserPrefs> pref = db.getUserPref(key);
        if (!pref || pref->key.isNull()) {
            const QString value = QString::fromLatin1(d.value);
            db.setUserPref(key, value);
            pref = UserPrefs{key, value};
        }
        prefs.append(*pref);
    }
    Prefs = prefs;
}

void MoorvaleHomeViewController::getLocal()
{
    const std::optional<UserPrefs> autoLocate =
        DBHelper::getUserPrefFromArray(QStringLiteral("AutoLocate"), Prefs);
    const QString value = autoLocate ? autoLocate->value : QStringLiteral("false");

    delete g;
    g = nullptr;
    if (value == QLatin1String("true"))
        g = app()->createPositionSource(this);

    if (g) {
        m_gotPosition = false;
        m_usedStoredPosition = false;
        m_firstFixDeadline.start();
        connect(g, &QGeoPositionInfoSource::positionUpdated, this,
                &MoorvaleHomeViewController::onPosition);
        connect(g, &QGeoPositionInfoSource::errorOccurred, this,
                &MoorvaleHomeViewController::onPositionError);
        g->setUpdateInterval(kFirstInterval);
        g->startUpdates();
    } else {
        useStoredPosition();
    }
    setLoading(false);
}

void MoorvaleHomeViewController::useStoredPosition()
{
    DBHelper db(app()->storageDir());
    const double lat = storedNumber(db.getUserPref(QStringLiteral("UserLat")));
    const double lon = storedNumber(db.getUserPref(QStringLiteral("UserLon")));
    app()->setPosition(reduce(lat), reduce(lon));
}

void MoorvaleHomeViewController::onPosition(const QGeoPositionInfo &info)
{
    if (!info.isValid())
        return;
    // The report may refer to the source's own storage, which a new interval resets.
    const QGeoCoordinate where = info.coordinate();
    m_gotPosition = true;
    m_firstFixDeadline.stop();
    app()->setPosition(reduce(where.latitude()), reduce(where.longitude()));
    if (g)
        g->setUpdateInterval(kLaterInterval);
}

void MoorvaleHomeViewController::onPositionError(QGeoPositionInfoSource::Error error)
{
    if (error == QGeoPositionInfoSource::AccessError) {
        setLoading(false);
        setStatusText(QStringLiteral("GPS location denied."));
        return;
    }
    qCInfo(lcHome) << "position source failed before its first report:" << error;
    useStoredPositionMeanwhile();
}

void MoorvaleHomeViewController::useStoredPositionMeanwhile()
{
    // A source that cannot deliver (yet) is no sensor: the stored position stands in
    // until a report comes, if one ever does.
    m_firstFixDeadline.stop();
    if (m_gotPosition || m_usedStoredPosition)
        return;
    m_usedStoredPosition = true;
    try {
        useStoredPosition();
    } catch (const DatabaseError &e) {
        qCWarning(lcHome) << "stored position unreadable:" << e.what();
    }
}

void MoorvaleHomeViewController::startProbe()
{
    delete monitor;
    QNetworkRequest request(QUrl(app()->settings().probeUrl));
    monitor = new ReachabilityMonitor(app()->network(), request, "HEAD", this);
    monitor->setPollInterval(kProbeInterval);
    connect(monitor, &ReachabilityMonitor::statusChanged, this, [this] {
        monitor->stop();
        setLoading(false);
    });
    monitor->start();
}

void MoorvaleHomeViewController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MoorvaleHomeViewController::setStatusText(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

QString MoorvaleHomeViewController::format(double value, int digits, const QString &separator)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    digits = std::abs(digits);
    const double scale = std::pow(10.0, digits);
    const double rounded = std::floor(value * scale + 0.5);
    const double magnitude = std::fabs(rounded);
    const QString sign = rounded < 0 ? QStringLiteral("-") : QString();
    const QString whole = QString::number(std::floor(magnitude / scale), 'f', 0);
    if (digits == 0)
        return sign + whole;
    const QString fraction = QString::number(std::fmod(magnitude, scale), 'f', 0)
                                 .rightJustified(digits, QLatin1Char('0'));
    return sign + whole + (separator.isEmpty() ? QStringLiteral(".") : separator) + fraction;
}

double MoorvaleHomeViewController::reduce(double value)
{
    return std::isnan(value) ? value : format(value, 3).toDouble();
}
