/*
 * Holds the choices for one export (format, span, target path) and runs the save. While the user
 * has not named a file, a change of format or span builds a new default path; after that the path
 * is theirs until prepare() runs again. Saving goes through three steps in order: the replace
 * question, the wait for the tide server, then the writer, whose final message becomes the status.
 */
#include "views/DetailExport.h"

#include "Formatter.h"
#include "services/ExportWriter.h"
#include "services/TideServer.h"
#include "services/getmarlune/TideQuery.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

DetailExport::DetailExport(ExportWriter *writer, TideServer *server, SubjectSource subject,
                           QObject *parent)
    : QObject(parent), m_writer(writer), m_server(server), m_subject(std::move(subject)),
      m_replace(new ReplaceQuestion(this))
{
    connect(m_writer, &ExportWriter::finished, this,
            [this](bool, const QString &message) { setStatus(message); });
}

void DetailExport::setFormat(const QString &format)
{
    if (m_format == format || (format != u"csv" && format != u"ics"))
        return;
    m_format = format;
    // A name the user wrote keeps its folder and stem; its extension follows the format.
    if (m_pathChosen)
        m_path = withExtension(m_path, m_format);
    else
        prepare();
    emit changed();
}

void DetailExport::setDays(int days)
{
    // Accepts 1 to 366 days; a value outside that leaves the old span and sends no signal.
    if (m_days == days || days < 1 || days > 366)
        return;
    m_days = days;
    if (!m_pathChosen)
        prepare();
    emit changed();
}

void DetailExport::setPath(const QString &path)
{
    if (m_path == path)
        return;
    m_path = path;
    m_pathChosen = true;
    emit changed();
}

QString DetailExport::fileName(const QString &station, const QDate &first, int days,
                               const QString &format)
{
    return Formatter::fileStem(station, first, days) + u'.' + format;
}

QString DetailExport::withExtension(const QString &path, const QString &format)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    if (suffix == format)
        return path;
    // An unknown extension counts as part of the name: "trip.v2" becomes "trip.v2.ics", not
    // "trip.ics".
    if (suffix != u"csv" && suffix != u"ics")
        return path + u'.' + format;
    // The dot is kept because suffix() leaves it out: "tides.CSV" loses three characters and
    // becomes "tides.ics".
    return path.left(path.size() - suffix.size()) + format;
}

void DetailExport::prepare()
{
    const Subject s = m_subject();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    m_path = QDir(folder).filePath(fileName(s.station, s.first, m_days, m_format));
    // Back to a generated name, so later changes of format or span rebuild the path again.
    m_pathChosen = false;
    setStatus({});
    emit changed();
}

void DetailExport::save()
{
    const Subject s = m_subject();
    if (s.station.isEmpty() || m_path.isEmpty())
        return;
    // The end date is inclusive, hence the minus one: 31 days from December 23 end on January 22.
    QueryItems items{
        {QStringLiteral("st"), s.station},
        {QStringLiteral("startdate"), Formatter::serverDay(s.first)},
        {QStringLiteral("enddate"), Formatter::serverDay(s.first.addDays(m_days - 1))}};
    items += s.display;
    // The path, format and query are copied now, so changes made while the question or the server
    // wait is pending do not alter this save.
    const QString path = m_path, file = QStringLiteral("/export.") + m_format;
    m_replace->ask(path, [this, items, path, file] {
        setStatus(tr("Saving…"));
        m_server->whenReady(
            this,
            [this, items, path, file](const QUrl &server) {
                m_writer->write(tideQuery(server, file, items), path);
            },
            [this](const QString &reason) { setStatus(tr("Not saved: %1").arg(reason)); });
    });
}

void DetailExport::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit changed();
}
