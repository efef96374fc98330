#pragma once

#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

/**
 * Checks whether a request can be answered, at an interval, and reports each result.
 * Only one check is in flight at a time.
 */
class ReachabilityMonitor final : public QObject
{
    Q_OBJECT

public:
    ReachabilityMonitor(QNetworkAccessManager *network, QNetworkRequest request, QByteArray method,
                        QObject *parent = nullptr);
    ~ReachabilityMonitor() override;

    void setPollInterval(int ms) { m_timer.setInterval(ms); }
    [[nodiscard]] int pollInterval() const { return m_timer.interval(); }
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }

    /** Checks at once and then at every interval. */
    void start();
    void stop();

signals:
    void statusChanged(bool available);

private:
    void check();

    QNetworkAccessManager *m_network;
    QNetworkRequest m_request;
    QByteArray m_method;
    QTimer m_timer;
    QPointer<QNetworkReply> m_pending;
};
