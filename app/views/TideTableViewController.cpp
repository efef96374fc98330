/*
 * Turns a table address into a page address with a paper size and a suggested PDF path, then
 * handles saving. print settles the file name, asks about replacing and emits printRequested; the
 * outcome comes back through pdfPrinted as status text.
 */
#include "views/TideTableViewController.h"

#include "Formatter.h"
#include "platform/SaveLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrlQuery>

TideTableViewController::TideTableViewController(QObject *parent)
    : MarluneGraphViewController(parent), m_replace(new ReplaceQuestion(this))
{
    // Each new argument sets the path afresh, replacing one the user typed.
    connect(this, &MarluneGraphViewController::argumentChanged, this, [this] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        setPdfPath(QDir(folder).filePath(defaultFileName(QUrl(property("argument").toString()))));
    });
    // pageAddress is built from the address but notifies through a4Changed, so a new address must
    // emit that too.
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
    // Taking the query encoded keeps its percent escapes intact; "st=A%26B" becomes
    // "st=A%26B&paper=a4".
    QString query = url.query(QUrl::FullyEncoded);
    query += (query.isEmpty() ? "" : "&") + QStringLiteral("paper=") + (a4 ? "a4" : "letter");
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString TideTableViewController::defaultFileName(const QUrl &table)
{
    const QUrlQuery q(table);
    const QDate first =
        QDate::fromString(q.queryItemValue(QStringLiteral("startdate")), Qt::ISODate);
    const QDate last = QDate::fromString(q.queryItemValue(QStringLiteral("enddate")), Qt::ISODate);
    // Both end days count: 25 to 31 December is 6 days apart, so the span is 7.
    return Formatter::fileStem(q.queryItemValue(QStringLiteral("st"), QUrl::FullyDecoded), first,
                               int(first.daysTo(last)) + 1) +
           QStringLiteral(".pdf");
}

void TideTableViewController::print()
{
    QString path = m_pdfPath;
    // The += also changes the local path, so the question and the signal use the suffixed name:
    // "tides.txt" becomes "tides.txt.pdf", while "tides.PDF" stays.
    if (QFileInfo(path).suffix().compare(u"pdf", Qt::CaseInsensitive) != 0)
        setPdfPath(path += QStringLiteral(".pdf"));
    m_replace->ask(path, [this, path] { emit printRequested(SaveLocation::prepared(path)); });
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
