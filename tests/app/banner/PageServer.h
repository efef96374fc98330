#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

/** A small HTTP server on loopback that serves fixed pages and counts what it is asked for. */
class PageServer : public QObject
{
    Q_OBJECT

public:
    explicit PageServer(QObject *parent = nullptr);

    /** Serves @p html at @p path. */
    void setPage(const QString &path, const QByteArray &html);
    /** The address of @p path on this server. */
    [[nodiscard]] QUrl url(const QString &path) const;
    /** While held, answers wait; releasing sends the ones kept back. */
    void setHeld(bool held);
    /** How often @p path was requested. */
    [[nodiscard]] int hits(const QString &path) const { return m_hits.value(path); }

private:
    void onConnection();
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_pages;
    QHash<QString, int> m_hits;
    bool m_held = false;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
};
