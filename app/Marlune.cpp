#include "Marlune.h"

#include "TideServer.h"

#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QScreen>

namespace {
Marlune *s_instance = nullptr;
}

Marlune::Marlune(Settings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(new QNetworkAccessManager(this)),
      m_tideServer(new TideServer(m_settings.tideServer, m_settings.tideServerProgram, this))
{
    Q_ASSERT_X(!s_instance, "Marlune", "there is exactly one application object");
    s_instance = this;
    QDir().mkpath(m_settings.storageDir);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(15000);
    connect(m_tideServer, &TideServer::ready, this, &Marlune::tideServerReady);
}

Marlune::~Marlune()
{
    s_instance = nullptr;
}

Marlune *Marlune::instance()
{
    return s_instance;
}

Marlune *Marlune::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(s_instance, "Marlune", "create the application object before loading QML");
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

QString Marlune::windowMemoryFile() const
{
    return QDir(m_settings.storageDir).filePath(QStringLiteral("window.ini"));
}

QUrl Marlune::tideServerUrl() const
{
    return m_tideServer->url();
}

void Marlune::setPosition(double lat, double lon)
{
    _lat = lat;
    _long = lon;
    emit positionChanged();
}

void Marlune::setBannerView(QObject *view)
{
    if (bannerView == view)
        return;
    bannerView = view;
    emit bannerViewChanged();
}

double Marlune::densityClass() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return 160.0 * (screen ? screen->devicePixelRatio() : 1.0);
}

void Marlune::push(const QString &view, const QVariant &argument)
{
    emit pushRequested(view, argument);
}

void Marlune::pop()
{
    emit popRequested();
}
