/*
 * Keeps station records sorted by distance and exposes a chosen subset of them as a list model.
 * setStations sorts the records and builds a folded name for each at the same index. search and
 * showNearest then pick indices into that order and hand them to show, which swaps m_shown.
 * Because the records lie nearest first, a lower index means a station at least as near. After
 * setStations nothing is shown until search or showNearest runs.
 */
#include "views/StationSearch.h"

#include "Util.h"
#include "views/TideListViewController.h"

#include <algorithm>
#include <numeric>

StationSearch::StationSearch(QObject *parent) : QAbstractListModel(parent) {}

StationSearch::~StationSearch() = default;

QString StationSearch::folded(const QString &text)
{
    // Decomposition splits an accented letter into its base and a combining mark, so dropping the
    // marks leaves the base: "Cañón" becomes "canon".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toCaseFolded();
    return out;
}

void StationSearch::setStations(std::vector<std::unique_ptr<TideStation>> stations, double lat,
                                double lon)
{
    const QString la = QString::number(lat, 'f', 3), lo = QString::number(lon, 'f', 3);
    for (auto &s : stations) {
        s->Distance = Util::getDistance(la, lo, s->Lat, s->Lon).toInt();
        s->MenuIcon = TideListViewController::menuIcon(s->StationType);
    }
    // Stable: stations at one distance keep the catalogue's order by name.
    std::stable_sort(stations.begin(), stations.end(),
                     [](const auto &a, const auto &b) { return a->Distance < b->Distance; });
    // Replacing m_stations destroys the old records, so m_shown is emptied first and the whole
    // swap stays inside the reset. Record pointers obtained from get() do not outlive it.
    beginResetModel();
    m_shown.clear();
    m_stations = std::move(stations);
    m_folded.clear();
    m_folded.reserve(m_stations.size());
    for (const auto &s : m_stations)
        m_folded.push_back(folded(s->StationDescription));
    endResetModel();
    emit countChanged();
}

StationSearch::Match StationSearch::match(const QString &name, const QString &wanted)
{
    if (wanted.isEmpty())
        return Match::Anywhere;
    // The place alone, up to the first comma, names the station as a user knows it.
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    // In "boston, massachusetts" the comma is at 6, so "boston" is a Whole match while "bost" is
    // only a Prefix.
    if (name == wanted || (comma > 0 && QStringView(name).left(comma) == wanted))
        return Match::Whole;
    if (name.startsWith(wanted))
        return Match::Prefix;
    Match best = Match::None;
    // A hit at 0 has already returned as Prefix, so name[at - 1] exists here. For "port" in
    // "newport, port bay" the hit at 3 follows a letter and gives Anywhere; the loop goes on to
    // the hit at 9, after a space, and returns WordStart.
    for (qsizetype at = name.indexOf(wanted); at >= 0; at = name.indexOf(wanted, at + 1)) {
        if (!name[at - 1].isLetterOrNumber())
            return Match::WordStart;
        best = Match::Anywhere;
    }
    return best;
}

void StationSearch::search(const QString &text)
{
    const QString wanted = folded(text.trimmed());
    std::vector<std::pair<Match, int>> found;
    for (std::size_t i = 0; i < m_folded.size(); ++i) {
        if (const Match m = match(m_folded[i], wanted); m != Match::None)
            found.emplace_back(m, int(i));
    }
    // The stations are nearest first already: a stable sort by match keeps that within each.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> rows;
    rows.reserve(found.size());
    for (const auto &[m, row] : found)
        rows.push_back(row);
    show(std::move(rows));
}

void StationSearch::showNearest(int n)
{
    // The clamp to 0 comes before the conversion to size_t: a negative n would otherwise turn into
    // a huge count and show every station instead of none.
    std::vector<int> rows(std::min<std::size_t>(std::max(n, 0), m_stations.size()));
    std::iota(rows.begin(), rows.end(), 0);
    show(std::move(rows));
}

void StationSearch::show(std::vector<int> rows)
{
    // A search that ends in the same rows, such as one more letter that narrows nothing, resets no
    // view.
    if (rows == m_shown)
        return;
    beginResetModel();
    m_shown = std::move(rows);
    endResetModel();
    emit countChanged();
}

int StationSearch::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

TideStation *StationSearch::get(int row) const
{
    return row >= 0 && row < count() ? m_stations[std::size_t(m_shown[std::size_t(row)])].get()
                                     : nullptr;
}

QVariant StationSearch::data(const QModelIndex &index, int role) const
{
    TideStation *s = get(index.row());
    if (!s || index.parent().isValid())
        return {};
    switch (role) {
    case RecordRole:
        return QVariant::fromValue<QObject *>(s);
    case Qt::DisplayRole:
    case NameRole:
        return s->StationDescription;
    case StateRole:
        return s->State;
    case IconRole:
        return s->MenuIcon;
    case DistanceRole:
        return s->Distance;
    default:
        return {};
    }
}

QHash<int, QByteArray> StationSearch::roleNames() const
{
    return {{RecordRole, "record"},
            {NameRole, "name"},
            {StateRole, "stateName"},
            {IconRole, "kindIcon"},
            {DistanceRole, "distance"}};
}
