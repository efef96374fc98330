/*
 * Answers GET requests from a cache or from the network and hands callers the body or a failure
 * through the event loop. get() replies from m_cache, refuses, or adds the caller as a waiter to
 * the LiveFetch of that address, starting one if none is pending. The LiveFetch collects the body
 * under a size limit and a deadline and reports at most once to LiveSource::finished(). That
 * method takes it out of m_pending, caches a good body and queues the waiters' callbacks. The
 * fully encoded address is the key in both tables.
 */
#include "services/live/LiveSource.h"

#include "BuildSettings.h"
#include "services/live/Connectivity.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLive, "marlune.live", QtWarningMsg)

/** One request under way and everyone waiting for it. */
class LiveFetch final : public QObject
{
public:
    struct Waiter
    {
        // Turns null when the waiting object is destroyed; finished() then skips this waiter.
        QPointer<QObject> context;
        LiveSource::Done done;
        LiveSource::Failed failed;
    };

    LiveFetch(LiveSource *source, QString key, QNetworkReply *reply, const LiveSource::Limits &l)
        : QObject(source), m_source(source), m_key(std::move(key)), m_reply(reply),
          m_maxBytes(l.maxBytes)
    {
        reply->setParent(this);
        connect(reply, &QNetworkReply::readyRead, this, &LiveFetch::receive);
        connect(reply, &QNetworkReply::finished, this, &LiveFetch::finish);
        connect(reply, &QNetworkReply::redirected, this, &LiveFetch::redirected);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            fail({LiveFault::NoAnswer, 0,
                  QStringLiteral("no answer within %1 ms").arg(m_deadline.interval())});
        });
        // Runs over the whole exchange and is not restarted by arriving data, so a slow trickle
        // ends too; the transfer timeout set in get() only bounds a pause without data.
        m_deadline.start(l.timeoutMs);
    }

    QList<Waiter> waiters;

private:
    void redirected(const QUrl &to)
    {
        // A redirect is followed on the host first asked only: anything else may be anyone.
        const QUrl from = m_reply->request().url();
        // The scheme must match as well, so a redirect from https to http on the same host is
        // refused.
        if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0 ||
            to.scheme() != from.scheme())
            fail({LiveFault::Unreadable, 0,
                  QStringLiteral("redirected to another host: ") + to.toDisplayString()});
        else
            emit m_reply->redirectAllowed();
    }

    void receive()
    {
        if (m_done)
            return;
        m_body += m_reply->readAll();
        // Checked after each chunk, so an oversized answer ends early. With the default limit
        // 1048576 bytes pass and 1048577 fail.
        if (m_body.size() > m_maxBytes)
            fail({LiveFault::Unreadable, 0,
                  QStringLiteral("answer larger than %1 bytes").arg(m_maxBytes)});
    }

    void finish()
    {
        if (m_done)
            return;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A 404 becomes HttpError with 404. A refused connection has no status, which reads as 0,
        // and becomes NoAnswer; so does a connection lost after a 200.
        if (m_reply->error() != QNetworkReply::NoError || status >= 300) {
            const bool http = status >= 300;
            fail({http ? LiveFault::HttpError : LiveFault::NoAnswer, status,
                  m_reply->errorString()});
            return;
        }
        // Picks up bytes still unread. They may pass the limit and make receive() fail the fetch,
        // hence the second look at m_done.
        receive();
        if (m_done)
            return;
        m_done = true;
        m_deadline.stop();
        m_source->finished(m_key, &m_body, {});
    }

    void fail(const LiveFailure &failure)
    {
        // Set before abort(), which makes the reply emit finished(): with the flag up and the
        // signals disconnected, the failure is reported once.
        if (std::exchange(m_done, true))
            return;
        m_deadline.stop();
        m_reply->disconnect(this);
        m_reply->abort();
        m_source->finished(m_key, nullptr, failure);
    }

    LiveSource *m_source;
    QString m_key;
    QNetworkReply *m_reply;
    // Copied at the start, so setLimits() does not alter a request under way.
    qint64 m_maxBytes;
    QByteArray m_body;
    QTimer m_deadline;
    bool m_done = false;
};

LiveSource::LiveSource(QNetworkAccessManager *network, Connectivity *connectivity, Limits limits,
                       QObject *parent)
    : QObject(parent), m_network(network), m_connectivity(connectivity), m_limits(limits),
      m_clock([] { return QDateTime::currentDateTimeUtc(); })
{}

LiveSource::~LiveSource() = default;

QByteArray LiveSource::userAgent()
{
    return QByteArrayLiteral("Marlune/" MARLUNE_VERSION " (tide tables; +https://marlune.app)");
}

void LiveSource::get(QObject *context, const QUrl &url, Done done, Failed failed)
{
    const QString key = url.toString(QUrl::FullyEncoded);
    // Posting to the context keeps callbacks from running inside get(), and Qt drops the call if
    // the context is destroyed first.
    const auto later = [context](std::function<void()> call) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    };
    const QDateTime now = m_clock();
    // With 600 cache seconds an answer stands at an age of 599 and is fetched again at 600. One
    // dated in the future, after the clock went back, does not count. This comes before the
    // offline check, so a fresh answer serves offline too.
    if (const auto hit = m_cache.constFind(key);
        hit != m_cache.cend() && hit->at.secsTo(now) < m_limits.cacheSeconds && hit->at <= now) {
        later([done, body = hit->body, at = hit->at] { done(body, at); });
        return;
    }
    if (m_limits.needsInternet && m_connectivity && m_connectivity->offline()) {
        later([failed] { failed({LiveFault::Offline, 0, QStringLiteral("offline")}); });
        return;
    }
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        later([failed, url] {
            failed(
                {LiveFault::NoAnswer, 0, QStringLiteral("no usable address: ") + url.toString()});
        });
        return;
    }
    LiveFetch *fetch = m_pending.value(key);
    if (!fetch) {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
        // Under this policy Qt holds each redirect until redirectAllowed() is emitted, which lets
        // LiveFetch::redirected() judge the target first.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(3);
        request.setTransferTimeout(m_limits.timeoutMs);
        fetch = new LiveFetch(this, key, m_network->get(request), m_limits);
        m_pending.insert(key, fetch);
    }
    fetch->waiters.append({context, std::move(done), std::move(failed)});
}

void LiveSource::finished(const QString &key, const QByteArray *body, const LiveFailure &failure)
{
    LiveFetch *fetch = m_pending.take(key);
    if (!fetch)
        return;
    const QDateTime at = m_clock();
    if (body) {
        m_cache.insert(key, {*body, at});
        // Only a source that needs the internet proves it reachable; a loopback answer says
        // nothing about it.
        if (m_limits.needsInternet && m_connectivity)
            m_connectivity->setReachable(true);
    } else {
        qCWarning(lcLive).noquote()
            << "live source" << QUrl(key).toDisplayString() << "failed:" << failure.detail;
    }
    for (const LiveFetch::Waiter &w : std::as_const(fetch->waiters)) {
        if (!w.context)
            continue;
        if (body)
            QMetaObject::invokeMethod(
                w.context, [done = w.done, copy = *body, at] { done(copy, at); },
                Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(
                w.context, [failed = w.failed, failure] { failed(failure); }, Qt::QueuedConnection);
    }
    // Deferred because the fetch's own method is still on the call stack, and key and body refer
    // to its members.
    fetch->deleteLater();
}
