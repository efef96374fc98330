/*
 * Runs the home view: a fixed menu, a station search that can take the menu's place, and a
 * sequence of steps at each activation. activate tells of repairs, starts the banner, then reads
 * the preferences, asks for the position and starts a reachability probe, in that order because
 * the position step reads what the preference step stored in Prefs. The loading overlay is one
 * shared flag that several endings clear, among them a loaded banner, a denied position and the
 * probe's first result.
 */
#include "views/MoorvaleHomeViewController.h"

#include "Formatter.h"
#include "Marlune.h"
#include "MenuItem.h"
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/TideState.h"
#include "platform/BannerStrip.h"
#include "platform/ObservableList.h"
#include "platform/ReachabilityMonitor.h"
#include "services/Locator.h"
#include "services/TideServer.h"
#include "services/live/Connectivity.h"
#include "services/live/LiveWater.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <cmath>

Q_LOGGING_CATEGORY(lcHome, "marlune.home", QtWarningMsg)

namespace {

// One menu row and the view it pushes; favourites marks the row whose view needs the favourites
// TideState as its argument.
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

// Written to the database by readPreferences for each key that is not stored yet; a stored value
// is kept.
const PrefDefault kPrefDefaults[] = {
    {"SearchRadius", "200"},
    {"AutoLocate", "true"},
    {"UserLat", "25.79"},
    {"UserLon", "-80.22"},
};

constexpr int kProbeInterval = 1000;

} // namespace

MoorvaleHomeViewController::MoorvaleHomeViewController(QObject *parent)
    : ViewController(parent), m_menuItems(new ObservableList(&MenuItem::staticMetaObject, this))
{
    // appChanged may come more than once: the unique connections keep a handler from running twice
    // for one signal, and the near place is made only the first time.
    connect(this, &ViewController::appChanged, this, [this] {
        connect(app()->bannerStrip(), &BannerStrip::loadComplete, this,
                &MoorvaleHomeViewController::wv_LoadComplete, Qt::UniqueConnection);
        connect(app()->locator(), &Locator::denied, this, &MoorvaleHomeViewController::onDenied,
                Qt::UniqueConnection);
        if (!m_nearPlace) {
            m_nearPlace = new NearPlace(app(), this);
            emit nearPlaceChanged();
        }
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
    // The index comes from the view's selection, and -1 for no selection must not reach the table.
    if (index < 0 || index >= int(std::size(kMenu)))
        return;
    // Nothing in this method takes the overlay down again; the next activation does so in
    // getLocal, if no other ending came first.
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
    // NaN never equals itself, so without the second test an unknown position would read the whole
    // catalogue again at each keystroke.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    if (m_searchLoaded && same(lat, m_searchLat) && same(lon, m_searchLon))
        return;
    try {
        m_search->setStations(DBHelper(app()->storageDir()).loadTideStations(), lat, lon);
        // Set only after the stations are in, so a first read that throws is tried again at the
        // next search.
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
    // Text of blanks alone counts as empty and brings the menu back.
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
    // A row without a station gives null, and nothing is pushed.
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
    tellRepairs();
    loadBanner();
    // The second round runs only after a repair. When reading throws in the first, the preferences
    // are mended and all three steps start over; a second failure ends the loop.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            readPreferences();
            getLocal();
            startProbe();
            return;
        } catch (const DatabaseError &error) {
            // The step ends here; the overlay must not stay up over a working menu.
            qCWarning(lcHome) << "activation step failed:" << error.what();
            setLoading(false);
        }
        // Damaged since the start: mend the file and go on with the mended one.
        StorageRepairs healed;
        try {
            healed.prefs = DBHelper(app()->storageDir()).healPrefs();
        } catch (const DatabaseError &error) {
            qCWarning(lcHome) << "preferences not repaired:" << error.what();
        }
        // Without a repair, another round would meet the same file.
        if (!healed.prefs)
            return;
        m_repairText = Formatter::repairs(healed);
        emit repairTextChanged();
    }
}

void MoorvaleHomeViewController::tellRepairs()
{
    // Told at the first activation only: coming back later, the news is old.
    const QString text =
        std::exchange(m_toldRepairs, true) ? QString() : Formatter::repairs(app()->takeRepairs());
    // From the second activation on the text is empty, so this also clears the message left by the
    // first.
    if (m_repairText == text)
        return;
    m_repairText = text;
    emit repairTextChanged();
}

// The address comes from the settings if set, else from the tide server's banner endpoint, else
// from the strip's own page when the server fails. The server's reply may come after activate has
// moved on.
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
        [this](const QString &reason) {
            qCWarning(lcHome) << "no banner page without the tide server:" << reason;
            loadURL(BannerStrip::ownPage().toString());
        });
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
        // A record with a null key counts as missing. With no SearchRadius stored, "200" is saved
        // and also added to the list, so the list ends with one entry for each default, in table
        // order.
        if (!pref || pref->key.isNull()) {
            const QString value = QString::fromLatin1(d.value);
            db.setUserPref(key, value);
            pref = UserPrefs{key, value};
        }
        prefs.append(*pref);
    }
    // Assigned only at the end, so a database error on the way leaves the earlier list whole.
    Prefs = prefs;
}

void MoorvaleHomeViewController::getLocal()
{
    const std::optional<UserPrefs> autoLocate =
        DBHelper::getUserPrefFromArray(QStringLiteral("AutoLocate"), Prefs);
    // A list without the key means no automatic location.
    app()->locator()->locate(autoLocate ? autoLocate->value : QStringLiteral("false"));
    setLoading(false);
}

QGeoPositionInfoSource *MoorvaleHomeViewController::positionSource() const
{
    return app() ? app()->locator()->source() : nullptr;
}

void MoorvaleHomeViewController::onDenied()
{
    setLoading(false);
    setStatusText(QStringLiteral("GPS location denied."));
}

void MoorvaleHomeViewController::startProbe()
{
    // At most one probe exists: deleting the old one also ends its signals, so a late result
    // cannot stop the new probe.
    delete monitor;
    QNetworkRequest request(QUrl(app()->settings().probeUrl));
    monitor = new ReachabilityMonitor(app()->network(), request, "HEAD", this);
    monitor->setPollInterval(kProbeInterval);
    connect(monitor, &ReachabilityMonitor::statusChanged, this, [this](bool available) {
        app()->liveWater()->connectivity()->setReachable(available);
        // The first status reported is enough; polling ends until the next activation makes a new
        // probe.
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
