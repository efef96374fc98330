#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "platform/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSqlQuery>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)

namespace {

const QString kVersion = QStringLiteral("SELECT Value FROM CatalogueInfo WHERE Key = 'version'");
const QString kNotice = QStringLiteral("SELECT Value FROM CatalogueInfo WHERE Key = 'upgrade'");

/** The version the catalogue at @p path records; empty when it records none. */
QString versionOf(const QString &path)
{
    try {
        SqlConnection db(path);
        QSqlQuery q = db.exec(kVersion);
        return q.next() ? q.value(0).toString() : QString();
    } catch (const DatabaseError &) {
        return {}; // a copy from before versions: no such table
    }
}

/** Flushes @p path (a file or a folder) to the disk. */
void sync(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw DatabaseError(QStringLiteral("cannot flush %1 to the disk").arg(path).toStdString());
}

/** The notice that an upgrade left in the copy at @p path, taken out of it; none without. */
std::optional<CatalogueUpgrade> takeNotice(const QString &path)
{
    try {
        SqlConnection db(path);
        QSqlQuery q = db.exec(kNotice);
        if (!q.next())
            return std::nullopt;
        const QStringList n = q.value(0).toString().split(QLatin1Char(' '));
        db.exec(QStringLiteral("DELETE FROM CatalogueInfo WHERE Key = 'upgrade'"));
        return CatalogueUpgrade{n.value(0).toInt(), n.value(1).toInt(), n.value(2).toInt()};
    } catch (const DatabaseError &) {
        return std::nullopt;
    }
}

} // namespace

std::optional<CatalogueUpgrade> DBHelper::upgradeCatalogue(const CatalogueUpgradeStep &step,
                                                           const QString &fileName)
{
    const QString path = QDir(m_storageDir).filePath(fileName);
    const QString next = path + QStringLiteral(".upgrade");
    // What an upgrade that was stopped left beside the copy is no copy of anything.
    QFile::remove(next);
    QFile::remove(next + QStringLiteral("-journal"));
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QString shipped = shippedDataFile(fileName);
    const QString version = versionOf(shipped);
    if (versionOf(path) != version)
        makeUpgradedCopy(path, next, shipped, step);
    return takeNotice(path);
}

void DBHelper::makeUpgradedCopy(const QString &path, const QString &next, const QString &shipped,
                                const CatalogueUpgradeStep &step)
{
    const auto told = [&step](const char *name) {
        if (step)
            step(name);
    };
    QStringList favourites;
    {
        // Reading also rolls back a write that a kill cut short, so no journal stays behind.
        SqlConnection db(path);
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT Description FROM tidestations WHERE Favorite = 1"));
        while (q.next())
            favourites << q.value(0).toString();
    }
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        throw DatabaseError(QStringLiteral("a journal is still beside %1").arg(path).toStdString());
    told("favourites read");

    QFile from(shipped);
    QSaveFile copy(next);
    if (!from.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) ||
        copy.write(from.readAll()) != from.size() || !copy.commit())
        throw DatabaseError(QStringLiteral("cannot copy %1 to %2: %3")
                                .arg(shipped, next, copy.errorString())
                                .toStdString());
    told("copied");

    CatalogueUpgrade done;
    {
        SqlConnection db(next);
        db.exec(QStringLiteral("BEGIN"));
        for (const QString &name : favourites) {
            QSqlQuery q = db.exec(
                QStringLiteral("UPDATE tidestations SET Favorite = 1 WHERE Description = ?"),
                {name});
            ++(q.numRowsAffected() > 0 ? done.kept : done.lost);
        }
        QSqlQuery count = db.exec(QStringLiteral("SELECT count(*) FROM tidestations"));
        done.stations = count.next() ? count.value(0).toInt() : 0;
        // Told once, at the start that finds it: in the copy, so a kill after the swap keeps it.
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS CatalogueInfo "
                               "(Key TEXT PRIMARY KEY, Value TEXT NOT NULL)"));
        db.exec(QStringLiteral(
                    "INSERT OR REPLACE INTO CatalogueInfo (Key, Value) VALUES ('upgrade', ?)"),
                {QStringLiteral("%1 %2 %3").arg(done.stations).arg(done.kept).arg(done.lost)});
        db.exec(QStringLiteral("COMMIT"));
    }
    told("favourites marked");
    sync(next);
    told("synced");

    // One rename swaps the copies: a kill leaves the old copy or the new one, whole.
    if (std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()) != 0)
        throw DatabaseError(QStringLiteral("cannot put %1 in place").arg(next).toStdString());
    sync(QFileInfo(path).absolutePath());
    told("renamed");
    qCWarning(lcStorage).noquote() << "the catalogue was updated:" << done.stations << "stations,"
                                   << done.kept << "favourites kept," << done.lost << "lost";
}
