#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
#include <QNetworkReply>

/**
 * Fetches one answer of the tide server (an export, a table) and writes it whole to a file
 * the user chose: the file appears complete or not at all. One write at a time.
 */
class ExportWriter : public QObject
{
    Q_OBJECT

public:
    explicit ExportWriter(QNetworkAccessManager *network, QObject *parent = nullptr);

    void write(const QUrl &url, const QString &path);
    [[nodiscard]] bool busy() const { return m_reply; }

signals:
    /** @p message says where the file went, or why there is none. */
    void finished(bool ok, const QString &message);

private:
    void done();

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    QString m_path;
};
