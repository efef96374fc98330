#pragma once

#include "UserPrefs.h"

class TideStation;

#include <QList>
#include <QString>

#include <optional>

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
    [[nodiscard]] static std::optional<UserPrefs> getUserPrefFromArray(const QString &key,
                                                                       const QList<UserPrefs> &prefs);
    /** Creates "prefs.db" with its table. */
    void createPrefsDb();

    /** Writes the station's row (found by its description); false when there is none. */
    bool updateTideStation(const TideStation &station,
                           const QString &fileName = QStringLiteral("tidestations.sqlite"));

private:
    [[nodiscard]] QString prefsPath() const;
    /** Creates "prefs.db" when missing; true when it had to. */
    bool createPrefsDbIfMissing();

    QString m_storageDir;
};
