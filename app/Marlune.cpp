/*
 * Holds the state that pages share and announces its changes by signals, while the services
 * themselves stay in AppServices. The tide server's ready signal is passed on to listeners and
 * also moves the banner to the new address. Navigation is only requested here: push() and pop()
 * emit signals and change no state.
 */
#include "Marlune.h"

#include "Util.h"
#include "platform/ScreenRects.h"
#include "services/TideServer.h"

#include <QDir>

namespace {
Marlune *s_instance = nullptr;
}

// The locator is declared last in the class, so the settings, services and coordinates that its
// callbacks use are initialised before it is built. The parameter has been moved from by then,
// hence m_settings.
Marlune::Marlune(Settings settings, AppServices &services, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_services(services),
      m_bannerStrip(new BannerStrip(this)),
      m_locator(new Locator(
          m_settings.storageDir, [this](QObject *parent) { return createPositionSource(parent); },
          [this](double lat, double lon) { setPosition(lat, lon); }, &Util::reduce, this))
{
    Q_ASSERT_X(!s_instance, "Marlune", "there is exactly one application object");
    s_instance = this;
    QDir().mkpath(m_settings.storageDir);
    // The directory is made first so that the check has a place to work in. The result waits here
    // until takeRepairs() empties it.
    m_repairs = repairStorage(m_settings.storageDir);
    connect(tideServer(), &TideServer::ready, this, &Marlune::tideServerReady);
    connect(tideServer(), &TideServer::ready, this, &Marlune::bannerFollowsServer);
    connect(m_bannerStrip, &BannerStrip::viewChanged, this,
            [this] { setBannerView(m_bannerStrip->view()); });
    connect(displayPrefs(), &DisplayPrefs::saveFailed, this, &Marlune::tellSaveFailed);
}

void Marlune::tellSaveFailed(const QString &notice)
{
    m_saveNotice = notice;
    emit saveNoticeChanged(); // again for a second failure of the same kind: it is news
}

void Marlune::dismissSaveNotice()
{
    // Reading and clearing in one step makes a second dismissal silent.
    if (std::exchange(m_saveNotice, QString()).isEmpty())
        return;
    emit saveNoticeChanged();
}

Marlune::~Marlune()
{
    s_instance = nullptr;
}

Marlune *Marlune::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(s_instance, "Marlune", "create the application object before loading QML");
    // Without this the QML engine would own the object returned by create() and delete it with
    // itself.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

QString Marlune::windowMemoryFile() const
{
    return QDir(m_settings.storageDir).filePath(QStringLiteral("window.ini"));
}

QUrl Marlune::tideServerUrl() const
{
    return tideServer()->url();
}

void Marlune::setPosition(double lat, double lon)
{
    // Both coordinates are stored before the single signal, so a listener cannot read a new
    // latitude with an old longitude.
    m_lat = lat;
    m_long = lon;
    emit positionChanged();
}

void Marlune::setBannerView(QObject *view)
{
    if (m_bannerView == view)
        return;
    m_bannerView = view;
    emit bannerViewChanged();
}

void Marlune::bannerFollowsServer(const QUrl &server)
{
    // Only once the strip has shown the server's banner, and only when it is the server's.
    if (!m_settings.bannerUrl.isEmpty() || m_bannerStrip->address().isEmpty())
        return;
    m_bannerStrip->load(TideServer::endpoint(server, QStringLiteral("/banner")));
}

void Marlune::reloadBanner() const
{
    // Invoked by name: the strip is any object with a reload() slot or invokable.
    if (m_bannerView)
        QMetaObject::invokeMethod(m_bannerView, "reload");
}

void Marlune::setWebLayer(QQuickItem *layer)
{
    if (m_webLayer == layer)
        return;
    m_webLayer = layer;
    emit webLayerChanged();
}

double Marlune::densityClass() const
{
    return ScreenRects::primaryDensityClass();
}

void Marlune::push(const QString &view, const QVariant &argument)
{
    emit pushRequested(view, argument);
}

void Marlune::pop()
{
    emit popRequested();
}
