/*
 * Loads the stations of one state, or the favourites, from the local database into an observable
 * list, nearest first, and filters it by a search text. The argument's State decides which query
 * loadStations runs; fill sets distance and icon on the records, adds them and sorts the list. A
 * new position only measures the existing records again. The map view is pushed with the same list
 * object, so it sees the rows as filtered here.
 */
#include "views/TideListViewController.h"

#include "Marlune.h"
#include "Util.h"
#include "comps/DBHelper.h"
#include "comps/StationKind.h"
#include "comps/TideState.h"
#include "comps/TideStation.h"
#include "platform/ObservableList.h"
#include "views/CatalogueRead.h"

TideListViewController::TideListViewController(QObject *parent)
    : ViewController(parent),
      m_stationItems(new ObservableList(&TideStation::staticMetaObject, this)),
      m_load(new LoadState(QStringLiteral("Loading the stations…"), this))
{
    connect(m_load, &LoadState::retryRequested, this, &TideListViewController::reloadStations);
    connect(this, &ViewController::appChanged, this, [this] {
        // The unique connection keeps a repeated appChanged for the same app from measuring twice
        // per move.
        connect(app(), &Marlune::positionChanged, this, &TideListViewController::measureAgain,
                Qt::UniqueConnection);
    });
}

void TideListViewController::setArgument(QObject *argument)
{
    if (m_argument == argument)
        return;
    m_argument = argument;
    emit argumentChanged();
}

void TideListViewController::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    // Lowered once here, as the filter compares it with each name. Setting the text does not rerun
    // the filter; filter() does that.
    m_needle = text.toLower();
    emit searchTextChanged();
    emit emptyTextChanged();
}

QString TideListViewController::emptyText() const
{
    // A search text takes precedence over the kind of list, so an unmatched search among the
    // favourites does not claim that there are none.
    if (!m_searchText.isEmpty())
        return QStringLiteral("No station matches “%1”.").arg(m_searchText);
    return m_favourites ? QStringLiteral("No favorite stations yet: mark one on its tide page.")
                        : QStringLiteral("No stations here.");
}

void TideListViewController::loadStations()
{
    const QObject *selectedState = m_argument;
    // Without an argument the state is empty, which is not the favourites' value, so getAll runs
    // with an empty state.
    const QString state = selectedState ? selectedState->property("State").toString() : QString();
    m_favourites = state == QLatin1String(TideState::favourites);
    emit emptyTextChanged();
    setTitle(m_favourites ? QStringLiteral("Favorite Stations") : QStringLiteral("Tide Stations"));
    m_load->setLoading();
    // The list is emptied inside the callback, right before it is filled, so a second load
    // replaces the rows instead of doubling them. setData follows only when readCatalogue returns
    // true.
    if (readCatalogue(app()->storageDir(), m_load, [&] {
            m_stationItems->removeAll();
            m_favourites ? getFavorites() : getAll(state);
        }))
        m_load->setData();
    setLoading(false);
}

void TideListViewController::getAll(const QString &state)
{
    fill(DBHelper(app()->storageDir()).loadTideStations(StationCondition::state(state)));
}

void TideListViewController::getFavorites()
{
    fill(DBHelper(app()->storageDir()).loadTideStations(StationCondition::favourites()));
}

void TideListViewController::fill(std::vector<std::unique_ptr<TideStation>> stations)
{
    QList<QObject *> records;
    records.reserve(qsizetype(stations.size()));
    for (std::unique_ptr<TideStation> &station : stations) {
        // Distance has to be set before the sort below reads it. Text that is not a whole number
        // becomes 0, which sorts first.
        station->Distance = getDistance(*station).toInt();
        station->MenuIcon = menuIcon(station->StationType);
        // release() ends the vector's ownership; from here the raw pointer in records is the only
        // hold on the station until addItems takes it.
        records.append(station.release());
    }
    m_stationItems->addItems(records);
    Util::sortAC(m_stationItems, QStringLiteral("Distance"), QStringLiteral("ASC"), true);
}

void TideListViewController::measureAgain()
{
    for (QObject *record : m_stationItems->source()) {
        // The cast is unchecked: the list must hold nothing but TideStation records, as fill adds
        // them. filter() relies on the same rule.
        auto *station = static_cast<TideStation *>(record);
        station->Distance = getDistance(*station).toInt();
    }
    m_stationItems->refresh();
}

void TideListViewController::reloadStations()
{
    // Emptied before the read starts, so a retry that fails leaves no old rows behind.
    m_stationItems->removeAll();
    setLoading(false);
    loadStations();
}

void TideListViewController::filter()
{
    // The test reads the text at each run, so rows of a later reload meet today's text.
    m_stationItems->setFilter([this](const QObject *record) {
        // Only case is ignored here, accents count: "ano" does not find "Año", which StationSearch
        // would match.
        return m_needle.isEmpty() ||
               static_cast<const TideStation *>(record)->StationDescription.toLower().contains(
                   m_needle);
    });
    m_stationItems->refresh();
}

void TideListViewController::activate()
{
    setLoading(false);
}

void TideListViewController::buoysList_changeHandler(int row)
{
    QObject *station = m_stationItems->get(row);
    if (!station)
        return;
    // Stays set while the detail page opens; activate() clears it when this view comes back.
    setLoading(true);
    app()->push(QStringLiteral("MarluneDetailView1"), QVariant::fromValue(station));
}

void TideListViewController::butMap_clickHandler()
{
    app()->push(QStringLiteral("TideListMapView"), QVariant::fromValue<QObject *>(m_stationItems));
}

QString TideListViewController::getDistance(const TideStation &station) const
{
    return Util::getDistance(station.Lat, station.Lon, Util::coordinateText(app()->lat()),
                             Util::coordinateText(app()->lon()));
}

QString TideListViewController::menuIcon(const QString &stationType)
{
    // Shared with StationSearch and the map's chooser, so a station has the same icon in all
    // three.
    return stationKind(stationType) == StationKind::Current ? QStringLiteral("currenticon.png")
                                                            : QStringLiteral("tideicon.png");
}

QString TideListViewController::searchIcon(double densityClass)
{
    // The highest threshold is tested first: 320 gives the 320 picture, 300 the 240 one, and
    // anything below 240 the 160 one.
    if (densityClass >= 320)
        return QStringLiteral("search320.png");
    if (densityClass >= 240)
        return QStringLiteral("search240.png");
    return QStringLiteral("search160.png");
}

void TideListViewController::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}

void TideListViewController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
