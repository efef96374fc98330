/*
 * Reads a text table line by line and leaves the judgement of each row to the caller's callback.
 */
#include "tablefile.h"

#include <QFile>
#include <stdexcept>
#include <string>

void readTable(const QString &path, const char *expected,
               const std::function<bool(const QStringList &fields)> &row)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Trimming also strips outer tabs, so empty columns at the end are missing and callbacks
        // must check the field count.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Skipped lines count too, so the number matches the file.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!row(line.split(QLatin1Char('\t'))))
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(lineNumber) +
                                     ": expected " + expected);
    }
}
