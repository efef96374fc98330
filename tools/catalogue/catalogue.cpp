/*
 * Lists harmonics records as catalogue rows in input order. Lookups by name and by index are
 * filled first, because a subordinate may come before the reference station it points to. The main
 * pass then drops each record as a twin, drops it as a repeated name, or turns it into a row,
 * keeping count or a warning as it goes.
 */
#include "catalogue.h"

#include "comps/StationKind.h"
#include "regions.h"

#include <QHash>
#include <QSet>

namespace {

const QString kTwinSuffix = QStringLiteral(" (sub)");

// A subordinate whose name is a reference station's name plus " (sub)" shows the same place
// twice; the reference station carries the better prediction.
bool isTwin(const HarmonicsRecord &r, const QHash<QString, const HarmonicsRecord *> &byName)
{
    if (r.reference || !r.name.endsWith(kTwinSuffix))
        return false;
    // "Key West (sub)" looks up "Key West". An unknown name yields a null pointer, so a "(sub)"
    // station without a base record stays listed.
    const auto *base = byName.value(r.name.chopped(kTwinSuffix.size()));
    return base && base->reference;
}

} // namespace

QString degreesText(double degrees)
{
    QString s = QString::number(degrees, 'f', 4);
    // -0.00001 would print as "-0.0000".
    return s == QLatin1String("-0.0000") ? QStringLiteral("0.0000") : s;
}

Catalogue buildCatalogue(const std::vector<HarmonicsRecord> &records)
{
    QHash<QString, const HarmonicsRecord *> byName;
    for (const auto &r : records)
        byName.insert(r.name, &r);
    QHash<int, const HarmonicsRecord *> byIndex;
    for (const auto &r : records)
        byIndex.insert(r.index, &r);

    Catalogue out;
    QSet<QString> seen;
    for (const auto &r : records) {
        // Tested before the name check, so a dropped twin never enters `seen` and brings no
        // warning.
        if (isTwin(r, byName)) {
            ++out.droppedTwins;
            continue;
        }
        if (seen.contains(r.name)) {
            out.warnings
                << QStringLiteral("repeated name, record %1 left out: %2").arg(r.index).arg(r.name);
            continue;
        }
        seen.insert(r.name);

        CatalogueRow row;
        row.description = r.name;
        row.type = stationKindText(r.current ? StationKind::Current : StationKind::Tide);
        row.lat = degreesText(r.lat);
        row.lon = degreesText(r.lon);
        row.state = stateName(r.stateCode);
        // Stations abroad are expected to lack a known state and are only counted; other records
        // without one also raise a warning.
        if (row.state.isEmpty()) {
            row.state = fallbackRegion(r);
            if (isAbroad(r))
                ++out.abroad;
            else
                out.warnings << QStringLiteral("no known state (\"%1\"), listed under %2: %3")
                                    .arg(r.stateCode, row.state, r.name);
        }
        row.stationId = r.stationId;
        row.timeZone = r.timeZone;
        row.isReference = r.reference;
        // A reference station carries -1, which matches no record read from a file, so its
        // refStation stays empty.
        if (const auto *ref = byIndex.value(r.referenceIndex))
            row.refStation = ref->name;
        out.rows.push_back(std::move(row));
    }
    return out;
}
