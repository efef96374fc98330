#pragma once

#include "comps/CatalogueUpgrade.h"
#include "comps/SqlConnection.h"
#include "comps/StorageRepair.h"
#include "comps/UserPrefs.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

class TideState;
class TideStation;

/**
 * Which stations loadTideStations() reads: the favourites, or those of one state.
 * The state travels as a bound value, so any name, apostrophes included, is safe.
 */
class StationCondition final
{
public:
    [[nodiscard]] static StationCondition favourites();
    [[nodiscard]] static StationCondition state(const QString &name);

    /** The condition text, with a placeholder for each bound value. */
    [[nodiscard]] const QString &sql() const { return m_sql; }
    [[nodiscard]] const QVariantList &values() const { return m_values; }

private:
    StationCondition(QString sql, QVariantList values);

    QString m_sql;
    QVariantList m_values;
};

/**
 * The one way to the app's two SQLite databases in the storage directory: the
 * preferences ("prefs.db") and the station catalogue's working copy. Every operation
 * runs synchronously on a connection of its own; failures throw DatabaseError.
 * Callers make a new DBHelper for each use.
 */
class DBHelper final
{
public:
    explicit DBHelper(QString storageDir);

    /** The preference @p key; nothing when the file had to be created first. */
    [[nodiscard]] std::optional<UserPrefs> getUserPref(const QString &key);
    /** Writes @p value under @p key: inserts it, or updates every row of that key. */
    void setUserPref(const QString &key, const QString &value);
    /** The first record of @p prefs whose key is exactly @p key. */
    [[nodiscard]] static std::optional<UserPrefs>
    getUserPrefFromArray(const QString &key, const QList<UserPrefs> &prefs);
    /** Creates "prefs.db" with its table. */
    void createPrefsDb();

    /** The catalogue's file name in the shipped data and in the storage directory. */
    static constexpr auto catalogueFile = "tidestations.sqlite";
    /** The preferences' file name in the storage directory. */
    static constexpr auto prefsFile = "prefs.db";

    /** Copies the shipped <fileName> into the storage directory unless a copy is there. */
    void checkDatabase(const QString &fileName = QLatin1String(catalogueFile));
    /** checkDatabase(), then opens this helper's catalogue connection afresh. */
    void initAndOpenDatabase(const QString &fileName = QLatin1String(catalogueFile));
    /** Every state once, in SQLite's byte-wise order. */
    [[nodiscard]] std::vector<std::unique_ptr<TideState>>
    loadTideStates(const QString &fileName = QLatin1String(catalogueFile));
    /** The stations that meet @p condition (all without one), ordered by description. */
    [[nodiscard]] std::vector<std::unique_ptr<TideStation>>
    loadTideStations(const std::optional<StationCondition> &condition = std::nullopt,
                     const QString &fileName = QLatin1String(catalogueFile));
    /** Writes the station's row (found by its description); false when there is none. */
    bool updateTideStation(const TideStation &station,
                           const QString &fileName = QLatin1String(catalogueFile));

    /**
     * A "prefs.db" that is no database or lacks its table as we make it is moved
     * aside as "prefs.db.damaged-YYYYMMDDTHHMMSSZ" and made again with every
     * preference that can still be read from it. Nothing when it was sound or absent.
     * The new file is written whole first: when it cannot be (a full disk), the damaged
     * one stays in place, as readable as it was, and DatabaseError says why.
     */
    std::optional<PrefsRepair> healPrefs();
    /**
     * A working copy of the catalogue that is no database, lacks a column, or holds
     * no station is moved aside and copied afresh from the shipped one, with every
     * favourite that can still be read from it. Nothing when it was sound or absent.
     * As for healPrefs(), the fresh copy is made whole first, or nothing changes.
     */
    std::optional<CatalogueRepair>
    healCatalogue(const QString &fileName = QLatin1String(catalogueFile));

    /**
     * A working copy of the catalogue whose recorded version is not the shipped one's is
     * replaced by a fresh copy with every favourite carried over by name, in one rename, so
     * that a kill at any moment leaves the old copy or the new one. Returns what the last
     * upgrade did, once (at the first start that finds it); nothing otherwise. @p step is
     * told after each step.
     */
    std::optional<CatalogueUpgrade>
    upgradeCatalogue(const CatalogueUpgradeStep &step = {},
                     const QString &fileName = QLatin1String(catalogueFile));

private:
    void makeUpgradedCopy(const QString &path, const QString &next, const QString &shipped,
                          const CatalogueUpgradeStep &step);
    [[nodiscard]] QString prefsPath() const;
    /** Creates "prefs.db" when missing; true when it had to. */
    bool createPrefsDbIfMissing();
    /**
     * Makes "prefs.db" holding @p rows under a temporary name and renames it into
     * place, so that an interrupted start never leaves a file without its table.
     */
    void writePrefsDb(const QList<UserPrefs> &rows);
    /** "prefs.db.new" holding @p rows, written whole, or nothing at all and an error. */
    QString writePrefsBeside(const QList<UserPrefs> &rows);
    /** A fresh copy of the shipped catalogue beside the working one, or an error. */
    QString copyShippedBeside(const QString &fileName);
    /** Renames @p made over @p target; removes it when that fails. */
    static void putInPlace(const QString &made, const QString &target);
    /** Copies the shipped <fileName> to @p target, written whole or not at all. */
    static void copyShipped(const QString &fileName, const QString &target);

    QString m_storageDir;
    std::unique_ptr<SqlConnection> m_catalogue;
};
