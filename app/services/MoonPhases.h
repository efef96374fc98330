#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class TideServer;

/** The tide server's answer about the Moon at one moment (/api/v1/moon). */
struct MoonReport
{
    struct Next
    {
        QString phase;  ///< "Full moon"
        QDateTime when; ///< UTC
    };
    QString phase; ///< "Waning gibbous"
    int litPercent = 0;
    QList<Next> next; ///< the four principal phases to come, in time order

    /** Reads the JSON answer; nothing when it is not one. */
    [[nodiscard]] static std::optional<MoonReport> parse(const QByteArray &json);
};

/**
 * Asks the tide server what the Moon is at a moment: its own ephemeris, offline. One
 * question at a time; a newer one drops the answer to an older.
 */
class MoonPhases : public QObject
{
    Q_OBJECT

public:
    MoonPhases(QNetworkAccessManager *network, TideServer *server, QObject *parent = nullptr);

    void ask(const QDateTime &at);

signals:
    void answered(const MoonReport &report);
    /** No answer: the phase lines stay empty. */
    void failed();

private:
    void done(QNetworkReply *reply);

    QNetworkAccessManager *m_network;
    TideServer *m_server;
    QPointer<QNetworkReply> m_reply;
};
