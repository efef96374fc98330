#pragma once

#include "platform/ReplaceQuestion.h"
#include "services/getmarlune/TideQuery.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <functional>
#include <utility>

class ExportWriter;
class TideServer;

/**
 * The detail view's export: the chosen day's station for a span the user picks, as CSV or
 * iCalendar, written where the user says (a name in the documents folder to begin with).
 */
class DetailExport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the detail view's C++ side")
    Q_PROPERTY(QString format READ format WRITE setFormat NOTIFY changed)
    Q_PROPERTY(int days READ days WRITE setDays NOTIFY changed)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    /** Asks before a save goes over a file that is there. */
    Q_PROPERTY(ReplaceQuestion *replace READ replace CONSTANT)

public:
    /** What to export: the station, the first day and the display options, asked at once. */
    struct Subject
    {
        QString station;
        QDate first;
        QueryItems display;
    };
    using SubjectSource = std::function<Subject()>;

    DetailExport(ExportWriter *writer, TideServer *server, SubjectSource subject,
                 QObject *parent = nullptr);

    [[nodiscard]] QString format() const { return m_format; }
    void setFormat(const QString &format);
    [[nodiscard]] int days() const { return m_days; }
    void setDays(int days);
    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] ReplaceQuestion *replace() const { return m_replace; }

    /** The popup opened: a fresh file name for the current choice. */
    Q_INVOKABLE void prepare();
    /** Fetches the export and writes it to path, once the user agrees to replace a file there. */
    Q_INVOKABLE void save();

    /** "San-Francisco-2026-12-23-31-days.csv": the place, the first day, the span. */
    [[nodiscard]] static QString fileName(const QString &station, const QDate &first, int days,
                                          const QString &format);
    /** @p path ending in ".csv" or ".ics" as @p format says; another extension is kept and added
     * to. */
    [[nodiscard]] static QString withExtension(const QString &path, const QString &format);

signals:
    void changed();

private:
    void setStatus(const QString &status);

    ExportWriter *m_writer;
    TideServer *m_server;
    SubjectSource m_subject;
    QString m_format = QStringLiteral("csv");
    int m_days = 31;
    QString m_path;
    QString m_status;
    ReplaceQuestion *m_replace;
    bool m_pathChosen = false;
};
