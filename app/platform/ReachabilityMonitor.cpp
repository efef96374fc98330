/*
 * Polls with a request on a timer and reports whether each ended without an error. m_pending keeps
 * a slow check from overlapping the next: a tick that finds it set sends nothing.
 */
#include "platform/ReachabilityMonitor.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

ReachabilityMonitor::ReachabilityMonitor(QNetworkAccessManager *network, QNetworkRequest request,
                                         QByteArray method, QObject *parent)
    : QObject(parent), m_network(network), m_request(std::move(request)),
      m_method(std::move(method))
{
    // The limit ends a hung request, which would otherwise keep m_pending set and block later
    // checks.
    m_request.setTransferTimeout(5000);
    connect(&m_timer, &QTimer::timeout, this, &ReachabilityMonitor::check);
}

ReachabilityMonitor::~ReachabilityMonitor()
{
    if (m_pending)
        m_pending->abort();
}

void ReachabilityMonitor::start()
{
    m_timer.start();
    check();
}

void ReachabilityMonitor::stop()
{
    // The timer stops before the abort because finished() is handled inside abort() and reads the
    // timer's state to stay silent.
    m_timer.stop();
    if (m_pending)
        m_pending->abort();
}

void ReachabilityMonitor::check()
{
    if (m_pending)
        return;
    QNetworkReply *reply = m_network->sendCustomRequest(m_request, m_method);
    m_pending = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A transfer timeout also ends as OperationCanceledError; with the timer still running it
        // is reported as unavailable.
        if (reply->error() == QNetworkReply::OperationCanceledError && !m_timer.isActive())
            return; // stopped by us
        emit statusChanged(reply->error() == QNetworkReply::NoError);
    });
}
