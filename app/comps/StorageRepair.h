#pragma once

#include "comps/CatalogueUpgrade.h"
#include "comps/DatabaseError.h"

#include <QString>
#include <optional>

/** What DBHelper::healPrefs() did to a damaged "prefs.db". */
struct PrefsRepair
{
    /** The damaged file's new name, beside the new one. */
    QString setAside;
    /** Preferences read from the damaged file and written to the new one. */
    int kept = 0;
};

/** What DBHelper::healCatalogue() did to a damaged working copy of the catalogue. */
struct CatalogueRepair
{
    QString setAside;
    /** Favourites read from the damaged copy and marked again in the new one. */
    int kept = 0;
    /** Favourites read from the damaged copy whose station the shipped catalogue lacks. */
    int lost = 0;
    /** The damaged copy gave no favourites at all, not even an empty list. */
    bool favouritesUnreadable = false;
};

/** What the storage check at start-up repaired; nothing when all was well. */
struct StorageRepairs
{
    std::optional<PrefsRepair> prefs;
    std::optional<CatalogueRepair> catalogue;
    /** A newer shipped catalogue replaced the working copy. */
    std::optional<CatalogueUpgrade> upgrade;
    /** Damaged, but left in place as readable as it was: the repair could not be written. */
    std::optional<DatabaseError::Cause> prefsUnrepaired;
    std::optional<DatabaseError::Cause> catalogueUnrepaired;

    [[nodiscard]] bool any() const
    {
        return prefs || catalogue || upgrade || prefsUnrepaired || catalogueUnrepaired;
    }
};

/** Checks and heals both databases in @p storageDir; never throws. */
[[nodiscard]] StorageRepairs repairStorage(const QString &storageDir);
