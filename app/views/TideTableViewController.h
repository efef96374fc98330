#pragma once

#include "platform/ReplaceQuestion.h"
#include "views/MarluneGraphViewController.h"

#include <QQmlEngine>

/**
 * What the printable table view does: the server's table page placed as the graph page is,
 * and printed to a PDF file where the user says, on Letter or A4 paper.
 */
class TideTableViewController : public MarluneGraphViewController
{
    Q_OBJECT
    QML_ELEMENT
    /** Where the PDF goes; a name in the documents folder until the user writes another. */
    Q_PROPERTY(QString pdfPath READ pdfPath WRITE setPdfPath NOTIFY pdfPathChanged)
    Q_PROPERTY(bool a4 READ a4 WRITE setA4 NOTIFY a4Changed)
    /** The table's address with its paper. */
    Q_PROPERTY(QUrl pageAddress READ pageAddress NOTIFY a4Changed)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    /** Asks before the PDF goes over a file that is there. */
    Q_PROPERTY(ReplaceQuestion *replace READ replace CONSTANT)

public:
    explicit TideTableViewController(QObject *parent = nullptr);

    [[nodiscard]] QString pdfPath() const { return m_pdfPath; }
    void setPdfPath(const QString &path);
    [[nodiscard]] bool a4() const { return m_a4; }
    void setA4(bool a4);
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] ReplaceQuestion *replace() const { return m_replace; }
    [[nodiscard]] QUrl pageAddress() const
    {
        return address().isEmpty() ? QUrl() : withPaper(address(), m_a4);
    }

    /** The table's address with its paper. */
    [[nodiscard]] static QUrl withPaper(const QUrl &table, bool a4);
    /** "San-Francisco-2026-12-25-week.pdf" from the table's station, first day and span. */
    [[nodiscard]] static QString defaultFileName(const QUrl &table);

    /**
     * "Save PDF": the path gets its ".pdf", and printRequested goes out once a file there
     * may be replaced.
     */
    Q_INVOKABLE void print();
    /** The web view finished printing. */
    Q_INVOKABLE void pdfPrinted(const QString &path, bool ok);

signals:
    void pdfPathChanged();
    void a4Changed();
    void statusChanged();
    /** The web view is to print the table to @p path, whose folder is there. */
    void printRequested(const QString &path);

private:
    void setStatus(const QString &status);

    QString m_pdfPath;
    bool m_a4 = false;
    QString m_status;
    ReplaceQuestion *m_replace;
};
