#include "views/TideTableViewController.h"

#include "Formatter.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrlQuery>

TideTableViewController::TideTableViewController(QObject *parent)
    : MarluneGraphViewController(parent)
{
    connect(this, &MarluneGraphViewController::argumentChanged, this, [this] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        setPdfPath(QDir(folder).filePath(defaultFileName(QUrl(property("argument").toString()))));
    });
    connect(this, &MarluneGraphViewController::addressChanged, this,
            &TideTableViewController::a4Changed);
}

void TideTableViewController::setPdfPath(const QString &path)
{
    if (m_pdfPath == path)
        return;
    m_pdfPath = path;
    emit pdfPathChanged();
}

void TideTableViewController::setA4(bool a4)
{
    if (m_a4 == a4)
        return;
    m_a4 = a4;
    emit a4Changed();
}

QUrl TideTableViewController::withPaper(const QUrl &table, bool a4)
{
    QUrl url = table;
    QString query = url.query(QUrl::FullyEncoded);
    query += (query.isEmpty() ? "" : "&") + QStringLiteral("paper=") + (a4 ? "a4" : "letter");
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString TideTableViewController::defaultFileName(const QUrl &table)
{
    const QUrlQuery q(table);
    return Formatter::placeStem(q.queryItemValue(QStringLiteral("st"), QUrl::FullyDecoded)) + u'-' +
           q.queryItemValue(QStringLiteral("startdate")) + QStringLiteral(".pdf");
}

void TideTableViewController::pdfPrinted(const QString &path, bool ok)
{
    setStatus(ok ? tr("Saved to %1").arg(path) : tr("Not saved: %1 cannot be written").arg(path));
}

void TideTableViewController::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}
