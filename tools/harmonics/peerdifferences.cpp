/*
 * Reads a table of timing differences into two maps, one keyed by source and one by station name,
 * then uses both to add warnings to station records. A repeated key keeps its last value.
 */
#include "peerdifferences.h"

#include "tablefile.h"

namespace {

constexpr int kTolerableMinutes = 10;

void addRemark(StationRecord &s, const QString &remark)
{
    s.remarks = s.remarks.isEmpty() ? remark : s.remarks + QLatin1Char('\n') + remark;
}

} // namespace

PeerDifferences readPeerDifferences(const QString &path)
{
    PeerDifferences out;
    readTable(path, "source|station<TAB>NAME<TAB>MINUTES", [&](const QStringList &f) {
        bool ok = false;
        const int minutes = f.size() == 3 ? f[2].toInt(&ok) : 0;
        const bool source = f.value(0) == QLatin1String("source");
        // ok can be true only with exactly three fields, so testing it first keeps f[1] and f[0]
        // in range.
        if (!ok || minutes < 0 || f[1].isEmpty() || (!source && f[0] != QLatin1String("station")))
            return false;
        (source ? out.bySource : out.byStation).insert(f[1], minutes);
        return true;
    });
    return out;
}

int markDoubtfulPredictions(std::vector<StationRecord> &stations, const PeerDifferences &peer)
{
    int marked = 0;
    for (StationRecord &s : stations) {
        // A name missing from the table gives 0, which is below the limit.
        const int fromSource = peer.bySource.value(s.source);
        const int atStation = peer.byStation.value(s.name);
        if (fromSource > kTolerableMinutes)
            addRemark(s, QStringLiteral("Predictions from this source may be off by up to %1 "
                                        "minutes.")
                             .arg(fromSource));
        // The station's own remark is added only when it is worse: 15 for the source and 12 here
        // leaves one remark, 15 and 25 gives both.
        if (atStation > kTolerableMinutes && atStation > fromSource)
            addRemark(s, QStringLiteral("Predictions for this station may be off by up to %1 "
                                        "minutes.")
                             .arg(atStation));
        // Counts stations, not remarks, so one with both counts once.
        if (fromSource > kTolerableMinutes || atStation > kTolerableMinutes)
            ++marked;
    }
    return marked;
}
