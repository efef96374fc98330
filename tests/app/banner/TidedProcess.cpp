/*
 * Starts the server program on a port the system picks, takes its address from the first line of
 * output and resolves paths against it; the destructor asks it to end, then kills it after five
 * seconds.
 */
#include "banner/TidedProcess.h"

#include <QRegularExpression>

TidedProcess::TidedProcess()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(MARLUNE_TIDED), {"--listen", "127.0.0.1:0"});
    // The first line of its output names the port: "listening on 127.0.0.1:PORT".
    if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(20000))
        return;
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^listening on (127\\.0\\.0\\.1:\\d+)$")).match(line);
    // Any other first line leaves m_base empty, and url() then returns an empty QUrl.
    if (m.hasMatch())
        m_base = QUrl(QStringLiteral("http://") + m.captured(1));
}

TidedProcess::~TidedProcess()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

QUrl TidedProcess::url(const QString &path) const
{
    return m_base.isEmpty() ? QUrl() : m_base.resolved(QUrl(path));
}
