/*
 * Loads minutes per source from a tab-separated file, stopping at the first bad line, then appends
 * a warning to each station whose source exceeds the limit.
 */
#include "sourcequality.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

namespace {
constexpr int kTolerableMinutes = 10;
}

QHash<QString, int> readSourceQuality(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString());
    QHash<QString, int> out;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Trimming also strips a trailing tab, so a name with an empty minutes field is left as
        // one field and rejected below.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int minutes = fields.size() == 2 ? fields[1].toInt(&ok) : 0;
        // split returns at least one field, and ok stays false unless there are two, so fields[0]
        // can be read here.
        if (!ok || fields[0].isEmpty() || minutes < 0)
            throw std::runtime_error(path.toStdString() + ":" + std::to_string(lineNumber) +
                                     ": expected SOURCE<TAB>MINUTES");
        out.insert(fields[0], minutes);
    }
    return out;
}

int markDoubtfulSources(std::vector<StationRecord> &stations, const QHash<QString, int> &quality)
{
    int marked = 0;
    for (StationRecord &s : stations) {
        // Unlisted sources give 0 and are skipped; exactly 10 is still tolerated, 11 is marked.
        const int minutes = quality.value(s.source);
        if (minutes <= kTolerableMinutes)
            continue;
        const QString warning =
            QStringLiteral("Predictions from this source may be off by up to %1 minutes.")
                .arg(minutes);
        // Existing remarks are kept, so a second call would add the warning again.
        s.remarks = s.remarks.isEmpty() ? warning : s.remarks + QLatin1Char('\n') + warning;
        ++marked;
    }
    return marked;
}
