#pragma once

#include "services/getmarlune/TideQuery.h"
#include "valueObjects/Item.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class TideServer;

/** Why a getData call failed, as far as the user can act on it. */
enum class FeedFault
{
    NoServer,       ///< the tide server is not running
    NoAnswer,       ///< no answer in time, or the connection broke
    UnknownStation, ///< the server does not know the station (404)
    Refused,        ///< the server cannot answer this query (another 4xx: dates out of range)
    ServerError,    ///< the server failed (5xx)
    Unreadable,     ///< an answer that is no prediction document, or too large
};

/** The fault that an HTTP status of the tide server stands for; 0 is no answer at all. */
[[nodiscard]] FeedFault faultOfStatus(int httpStatus);

/**
 * One pending getData call. Exactly one of result() and fault() follows, from the
 * event loop; then the call deletes itself, and with it its items: a handler copies
 * what it keeps, or takes an item over with setParent().
 */
class GetmarluneCall : public QObject
{
    Q_OBJECT

public:
    explicit GetmarluneCall(QObject *parent) : QObject(parent) {}

    /** Why the call failed; meaningful once fault() was emitted. */
    [[nodiscard]] FeedFault faultKind() const { return m_faultKind; }

signals:
    void result(const QList<Item *> &items);
    void fault(const QString &description);

private:
    friend class Getmarlune;
    void send(QNetworkReply *reply, qint64 maxBytes);
    void receive();
    void finish();
    void fail(FeedFault kind, const QString &description);

    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    qint64 m_maxBytes = 0;
    QTimer m_deadline;
    bool m_done = false;
    FeedFault m_faultKind = FeedFault::NoAnswer;
    /** Sends the query again once, if the server went down under it; false when it did not. */
    std::function<bool()> m_sendAgain;
};

/**
 * The client of the tide server's prediction query: one operation, "getData", a GET
 * to "/getmarlune.php" with "st", "startdate" and "enddate". Several calls may be
 * pending at once; each hears only its own answer.
 */
class Getmarlune : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *operationName = "getData";
    static constexpr const char *path = "/getmarlune.php";

    /** Sends through @p network to the server that @p server names; neither is owned. */
    Getmarlune(QNetworkAccessManager *network, TideServer *server, QObject *parent = nullptr);

    /**
     * Sends the query once the tide server's address is known; returns at once. @p display
     * adds the units, datum and clock asked for.
     */
    GetmarluneCall *getData(const QString &st, const QString &startdate, const QString &enddate,
                            const QueryItems &display = {});

    /** Time from getData() to the end of the answer, waiting for the server included. */
    void setTimeout(int ms) { m_timeoutMs = ms; }
    [[nodiscard]] int timeout() const { return m_timeoutMs; }
    /** Largest answer accepted; a larger one is cut off and ends in a fault. */
    void setMaxResponseBytes(qint64 bytes) { m_maxBytes = bytes; }

private:
    QNetworkAccessManager *m_network;
    TideServer *m_server;
    int m_timeoutMs = 15000;
    qint64 m_maxBytes = 4 * 1024 * 1024;
};
