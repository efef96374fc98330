/*
 * Installs the shipped station catalogue in the storage directory and reads and updates that
 * working copy. The load and update methods go through initAndOpenDatabase(), which copies the
 * file if it is absent and replaces the connection held in m_catalogue, so each call starts on a
 * fresh one. StationCondition carries a piece of SQL together with its bound values, which
 * loadTideStations() fits into its statement.
 */
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "comps/UsRegions.h"
#include "platform/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

namespace {
const QString kSelectStates =
    QStringLiteral("select distinct State from tidestations order by State");
// The aliases are the names by which loadTideStations() fetches the columns, so the two must
// change together.
const QString kSelectStations =
    QStringLiteral("select Description as StationDescription,Type as StationType,Lon,Lat,Favorite,"
                   "State from tidestations");
const QString kFindStation =
    QStringLiteral("select Description from tidestations where description = ?");
const QString kUpdateStation =
    QStringLiteral("update tidestations set description = ?, type = ?, lon = ?, lat = ?, "
                   "favorite = ? where description = ?");

/** A column as text; NULL stays an empty text. */
QString text(const QSqlQuery &query, const QString &column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QString() : value.toString();
}
} // namespace

// Private, so favourites() and state() decide which SQL text can get into a statement; outside
// data travels in the values.
StationCondition::StationCondition(QString sql, QVariantList values)
    : m_sql(std::move(sql)), m_values(std::move(values))
{}

StationCondition StationCondition::favourites()
{
    return {QStringLiteral("favorite = 1"), {}};
}

StationCondition StationCondition::state(const QString &name)
{
    return {QStringLiteral("state = ?"), {name}};
}

void DBHelper::checkDatabase(const QString &fileName)
{
    const QString target = QDir(m_storageDir).filePath(fileName);
    // Only existence is tested here: a damaged or outdated copy counts as present and is left
    // alone.
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(m_storageDir);
    copyShipped(fileName, target);
}

QString DBHelper::copyShippedBeside(const QString &fileName)
{
    // Beside the working copy, so that a later rename stays within one directory.
    const QString made = QDir(m_storageDir).filePath(fileName) + QStringLiteral(".new");
    QFile::remove(made);
    copyShipped(fileName, made);
    return made;
}

void DBHelper::copyShipped(const QString &fileName, const QString &target)
{
    QFile shipped(shippedDataFile(fileName));
    if (!shipped.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("no shipped catalogue %1: %2")
                                .arg(shipped.fileName(), shipped.errorString())
                                .toStdString());
    // Written under a temporary name and renamed, so an interrupted copy never
    // passes for the working copy; a new file is writable, unlike a resource copy.
    QSaveFile copy(target);
    // The order matters: commit() runs only after the file opened and as many bytes were written
    // as the shipped file holds. If a step fails, QSaveFile drops its temporary file and the
    // target stays as it was.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(shipped.readAll()) != shipped.size() ||
        !copy.commit())
        throw DatabaseError(QStringLiteral("cannot copy the catalogue to %1: %2")
                                .arg(target, copy.errorString())
                                .toStdString(),
                            fileErrorCause(copy.error()));
}

void DBHelper::initAndOpenDatabase(const QString &fileName)
{
    checkDatabase(fileName);
    // Drops the old connection before the new one is made; the assignment alone would open the
    // second while the first still existed. If opening throws, m_catalogue stays empty.
    m_catalogue.reset();
    m_catalogue = std::make_unique<SqlConnection>(QDir(m_storageDir).filePath(fileName));
}

std::vector<std::unique_ptr<TideState>> DBHelper::loadTideStates(const QString &fileName)
{
    initAndOpenDatabase(fileName);
    QSqlQuery query = m_catalogue->exec(kSelectStates);
    // The partition below keeps the alphabetical order within each part: if isUsRegion() accepts
    // Alabama and Texas but not Canada, then Alabama, Canada, Texas becomes Alabama, Texas,
    // Canada.
    std::vector<std::unique_ptr<TideState>> states;
    while (query.next())
        states.push_back(std::make_unique<TideState>(text(query, QStringLiteral("State"))));
    // States and countries: the US states and territories first, each part in the
    // statement's order.
    std::stable_partition(states.begin(), states.end(),
                          [](const std::unique_ptr<TideState> &s) { return isUsRegion(s->State); });
    return states;
}

std::vector<std::unique_ptr<TideStation>>
DBHelper::loadTideStations(const std::optional<StationCondition> &condition,
                           const QString &fileName)
{
    initAndOpenDatabase(fileName);
    QString sql = kSelectStations;
    if (condition)
        sql += QStringLiteral(" Where ") + condition->sql();
    // The leading spaces keep the pieces apart. For one state the statement ends in "from
    // tidestations Where state = ? Order by Description", with the name as its single bound value.
    sql += QStringLiteral(" Order by Description");
    QSqlQuery query = m_catalogue->exec(sql, condition ? condition->values() : QVariantList{});

    std::vector<std::unique_ptr<TideStation>> stations;
    while (query.next()) {
        auto station = std::make_unique<TideStation>();
        // NULL or a number other than 1 reads as no favourite, in line with the "favorite = 1"
        // condition.
        station->Favorite = query.value(QStringLiteral("Favorite")).toInt() == 1;
        // Coordinates stay text here, and updateTideStation() hands them back as such.
        station->Lon = text(query, QStringLiteral("Lon"));
        station->StationDescription = text(query, QStringLiteral("StationDescription"));
        station->Lat = text(query, QStringLiteral("Lat"));
        station->StationType = text(query, QStringLiteral("StationType"));
        station->State = text(query, QStringLiteral("State"));
        stations.push_back(std::move(station));
    }
    return stations;
}

bool DBHelper::updateTideStation(const TideStation &station, const QString &fileName)
{
    initAndOpenDatabase(fileName);
    // The description is the key, so a station whose description was changed in memory is not
    // found under its old one. The lookup is needed because an UPDATE that matches no row is no
    // error in SQL.
    if (!m_catalogue->exec(kFindStation, {station.StationDescription}).next())
        return false;
    // The values follow the order of the placeholders, with the description bound twice: first as
    // the new value, last as the key. State is not written, so a change to it in memory is not
    // saved.
    m_catalogue->exec(kUpdateStation,
                      {station.StationDescription, station.StationType, station.Lon, station.Lat,
                       station.Favorite ? 1 : 0, station.StationDescription});
    return true;
}
