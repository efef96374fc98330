#pragma once

#include "services/live/LiveFailure.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class Connectivity;
class QNetworkAccessManager;
class LiveFetch;

/**
 * One public service the app reads live water from. Every GET names the app in its
 * User-Agent, ends within the timeout, is cut off past the size limit, follows redirects
 * on the same host only, and is cached: the same address is not asked again before the
 * cache time has passed, and callers asking while it is under way share the one request.
 */
class LiveSource final : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int timeoutMs = 10000;
        qint64 maxBytes = 1024 * 1024;
        /** How long an answer stands: how often the source updates at most. */
        int cacheSeconds = 600;
        /** False for a source on loopback (the bundled tide server): offline does not matter. */
        bool needsInternet = true;
    };
    using Done = std::function<void(const QByteArray &body, const QDateTime &fetchedAt)>;
    using Failed = std::function<void(const LiveFailure &failure)>;
    using Clock = std::function<QDateTime()>;

    LiveSource(QNetworkAccessManager *network, Connectivity *connectivity, Limits limits,
               QObject *parent = nullptr);
    ~LiveSource() override;

    /**
     * Calls @p done with the answer's body, or @p failed, always from the event loop and
     * never once @p context is gone.
     */
    void get(QObject *context, const QUrl &url, Done done, Failed failed);

    /**
     * get() and then @p parse (bytes to a Parsed<T>): @p done gets the record, @p failed
     * a refused answer as Unreadable, or the service's own "nothing here" as Nothing.
     */
    template <typename T, typename Parse>
    void getParsed(QObject *context, const QUrl &url, Parse parse,
                   std::function<void(const T &, const QDateTime &fetchedAt)> done, Failed failed)
    {
        get(
            context, url,
            [this, url, parse = std::move(parse), done = std::move(done),
             failed](const QByteArray &body, const QDateTime &at) {
                const Parsed<T> parsed = parse(body);
                if (parsed.error.isEmpty()) {
                    done(parsed.value, at);
                    return;
                }
                // A refused answer is no answer: the next ask may find the service mended.
                if (!parsed.nothing)
                    m_cache.remove(url.toString(QUrl::FullyEncoded));
                failed(
                    {parsed.nothing ? LiveFault::Nothing : LiveFault::Unreadable, 0, parsed.error});
            },
            failed);
    }

    [[nodiscard]] const Limits &limits() const { return m_limits; }
    void setLimits(const Limits &limits) { m_limits = limits; }
    /** The clock the cache reads; the system clock by default (tests move it). */
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /** Forgets every cached answer. */
    void clearCache() { m_cache.clear(); }

    /** "Marlune/1.0.0 (tide tables; +https://marlune.app)". */
    [[nodiscard]] static QByteArray userAgent();

private:
    friend class LiveFetch;
    struct Cached
    {
        QByteArray body;
        QDateTime at;
    };
    void finished(const QString &key, const QByteArray *body, const LiveFailure &failure);

    QNetworkAccessManager *m_network;
    QPointer<Connectivity> m_connectivity;
    Limits m_limits;
    Clock m_clock;
    QHash<QString, Cached> m_cache;
    QHash<QString, LiveFetch *> m_pending;
};
