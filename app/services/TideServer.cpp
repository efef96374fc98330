#include "services/TideServer.h"

#include "services/TideServerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTideServer, "marlune.tideserver", QtWarningMsg)

TideServer::TideServer(const QString &setting, const QString &program, QObject *parent)
    : QObject(parent)
{
    if (setting.trimmed() != QLatin1String("local")) {
        m_url = fromSetting(setting.trimmed());
        m_state = State::Ready;
        return;
    }
    const QString path =
        program.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("marlune-tided"))
            : program;
    m_process = new TideServerProcess(path, this);
    connect(m_process, &TideServerProcess::listening, this, [this](const QUrl &url) {
        m_url = url;
        m_state = State::Ready;
        qCInfo(lcTideServer) << "local tide server at" << url.toString();
        emit ready(url);
        settle();
    });
    connect(m_process, &TideServerProcess::failed, this, [this](const QString &reason) {
        m_failure = reason;
        m_state = State::Failed;
        qCWarning(lcTideServer).noquote() << "local tide server unavailable:" << reason;
        emit failed(reason);
        settle();
    });
    m_process->start();
}

TideServer::~TideServer() = default;

void TideServer::whenReady(QObject *context, Ready ready, Failed failed)
{
    m_waiters.append({context, std::move(ready), std::move(failed)});
    if (m_state != State::Starting)
        QTimer::singleShot(0, this, &TideServer::settle);
}

void TideServer::settle()
{
    if (m_state == State::Starting)
        return;
    const QList<Waiter> waiters = std::exchange(m_waiters, {});
    for (const Waiter &w : waiters) {
        if (!w.context)
            continue;
        if (m_state == State::Ready)
            w.ready(m_url);
        else
            w.failed(m_failure);
    }
}

QUrl TideServer::fromSetting(const QString &setting)
{
    if (setting.contains(QLatin1String("://")))
        return QUrl(setting);
    return QUrl(QStringLiteral("http://") + setting);
}

QUrl TideServer::endpoint(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString prefix = base.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    url.setPath(prefix + path);
    url.setQuery(QString());
    return url;
}
