/*
 * Downloads a URL into memory and writes the body to a path. write() starts the request, done()
 * handles its end, and finished() reports the outcome unless the request was cancelled.
 */
#include "services/ExportWriter.h"

#include "platform/SaveLocation.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>

ExportWriter::ExportWriter(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network)
{}

void ExportWriter::write(const QUrl &url, const QString &path)
{
    // abort() emits the reply's finished() at once, so done() clears m_reply for the old request
    // before m_path changes.
    if (m_reply)
        m_reply->abort();
    m_path = path;
    m_reply = m_network->get(QNetworkRequest(url));
    connect(m_reply, &QNetworkReply::finished, this, &ExportWriter::done);
}

void ExportWriter::done()
{
    QNetworkReply *reply = m_reply;
    if (!reply || sender() != reply)
        return;
    reply->deleteLater();
    m_reply = nullptr;
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return;
    // Without an HTTP answer the status is 0, and the network error text is reported instead.
    if (status != 200) {
        // The server says in one line what it refused.
        const QString why = status ? QString::fromUtf8(body).trimmed() : reply->errorString();
        emit finished(false, tr("Not saved: %1").arg(why));
        return;
    }
    QSaveFile file(SaveLocation::prepared(m_path));
    // QSaveFile writes to a temporary file until commit(), so a failed step leaves an existing
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
        emit finished(false, tr("Not saved: %1").arg(file.errorString()));
        return;
    }
    emit finished(true, tr("Saved to %1").arg(m_path));
}
