/*
 * Runs the detail page of one station: its event rows for a chosen day, the moon, the current
 * state of the water, the export, the favourite switch and the graph and table pages. The services
 * are built once the app is known, and a chosen date, changed display options, a retry or a
 * recovered server all lead to loadPredictions(). That sends a request whose answer fills the rows
 * or sets a failure. Activation starts the live parts and deactivation stops them.
 */
#include "views/MarluneDetailView1Controller.h"

#include "Formatter.h"
#include "Marlune.h"
#include "Util.h"
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/Marluneobj.h"
#include "platform/ObservableList.h"
#include "services/ExportWriter.h"
#include "services/Locator.h"
#include "services/MoonPhases.h"
#include "services/TideServer.h"
#include "services/getmarlune/Getmarlune.h"
#include "services/getmarlune/TideQuery.h"
#include "views/DetailRows.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDetail, "marlune.detail", QtWarningMsg)

namespace {

const QString kGraphPath = QStringLiteral("/gettidegraph.php");
const QString kTablePath = QStringLiteral("/gettidetable.php");

} // namespace

MarluneDetailView1Controller::MarluneDetailView1Controller(QObject *parent)
    : ViewController(parent), m_dataItems(new ObservableList(&Marluneobj::staticMetaObject, this)),
      m_moon(new MoonSection(this)), m_dateChoice(new DateChoice(this)),
      m_load(new LoadState(QStringLiteral("Loading predictions…"), this))
{
    connect(m_dateChoice, &DateChoice::chosen, this,
            &MarluneDetailView1Controller::loadPredictions);
    connect(m_load, &LoadState::retryRequested, this, &MarluneDetailView1Controller::retry);
    // The app is not available during construction, so the parts that need its network and server
    // wait for this signal.
    connect(this, &ViewController::appChanged, this, &MarluneDetailView1Controller::makeServices);
}

void MarluneDetailView1Controller::makeServices()
{
    // m_now doubles as the sign that the services exist; without this check a second appChanged
    // would build and connect them again.
    if (m_now || !app())
        return;
    connect(app(), &Marlune::positionChanged, this,
            &MarluneDetailView1Controller::measuringFromHereChanged);
    connect(app()->locator(), &Locator::statusChanged, this,
            &MarluneDetailView1Controller::measuringFromHereChanged);
    connect(app()->tideServer(), &TideServer::ready, this, [this] {
        // The flag is cleared whenever the server becomes ready, but a reload follows only if the
        // failure is still showing; a load that has since succeeded is left alone.
        if (std::exchange(m_waitsForServer, false) && m_load->phase() == LoadState::Failure)
            loadPredictions();
    });
    m_now = new StationNow(app()->network(), app()->tideServer(), app()->displayPrefs(), this);
    m_moon->attach(new MoonPhases(app()->network(), app()->tideServer(), this),
                   app()->displayPrefs());
    m_conditions = new ConditionsNearby(app()->liveWater(), app()->network(), app()->tideServer(),
                                        m_now, this);
    m_exporter = new DetailExport(
        new ExportWriter(app()->network(), this), app()->tideServer(),
        [this] {
            const TideStation *s = selectedStation();
            return DetailExport::Subject{s ? s->StationDescription : QString(),
                                         m_dateChoice->dateOrToday(), m_now->displayItems()};
        },
        this);
    // New choices, or a datum the station turns out to lack: the rows follow.
    connect(m_now, &StationNow::changed, this, [this] {
        // StationNow can change without its display options changing, so the rows are fetched
        // again only when the options differ from those of the last request. loadPredictions()
        // stores them before sending, which keeps this from repeating for the same options.
        if (m_now->displayItems() != m_loadedDisplay && selectedStation())
            loadPredictions();
        markNextRow();
    });
    emit servicesChanged();
}

MarluneDetailView1Controller::~MarluneDetailView1Controller() = default;

void MarluneDetailView1Controller::setArgument(QObject *argument)
{
    if (m_argument == argument)
        return;
    m_argument = argument;
    emit argumentChanged();
}

Getmarlune *MarluneDetailView1Controller::service() const
{
    // Needs app() to be set already.
    return app()->tideFeed();
}

TideStation *MarluneDetailView1Controller::selectedStation() const
{
    // Null when there is no argument or it is not a TideStation; callers check for that.
    return qobject_cast<TideStation *>(m_argument);
}

void MarluneDetailView1Controller::loadPredictions()
{
    setLoading(true);
    const QDate start = m_dateChoice->dateOrToday();
    TideStation *station = selectedStation();
    if (!station) {
        // Without a station only the busy flag is put back; the rows and the load state stay as
        // they were.
        setLoading(false);
        return;
    }
    setFavorite(station->Favorite);
    m_dataItems->removeAll();
    // This is the state the view shows, separate from the busy flag set at the top, which also
    // covers opening the graph and table.
    m_load->setLoading();
    // The day being loaded and its moon show at once: they need no server.
    getMoonPhase();
    // The list has just been emptied, so this resets the mark to -1 until new rows arrive.
    markNextRow();
    m_loadedDisplay = m_now ? m_now->displayItems() : QueryItems{};
    // Asks for the chosen day and the next: for December 26 the two dates sent are the 26th and
    // the 27th.
    GetmarluneCall *call =
        service()->getData(station->StationDescription, Formatter::serverDay(start),
                           Formatter::serverDay(start.addDays(1)), m_loadedDisplay);
    m_latest = call;
    // An answer to an earlier request that comes after a newer one was sent is dropped.
    connect(call, &GetmarluneCall::result, this, [this, call](const QList<Item *> &items) {
        if (call == m_latest)
            retrieveStationObservation_Finished(items);
    });
    connect(call, &GetmarluneCall::fault, this, [this, call](const QString &description) {
        if (call == m_latest)
            retrieveStationObservation_Failed(call->faultKind(), description);
    });
}

void MarluneDetailView1Controller::retrieveStationObservation_Finished(const QList<Item *> &items)
{
    for (const Item *item : items)
        m_dataItems->addItem(makeRow(*item));
    getMoonPhase();
    // Refreshed once, after all rows are in, and the next row is searched for only after that.
    m_dataItems->refresh();
    if (items.isEmpty())
        m_load->setEmpty(QStringLiteral("No predictions for this day"));
    else
        m_load->setData();
    markNextRow();
    setLoading(false);
}

void MarluneDetailView1Controller::markNextRow()
{
    // -1 means no row is marked, as when there is no next event or it falls on a day not in the
    // list.
    int row = -1;
    if (const auto next = m_now ? m_now->nextEvent() : std::nullopt) {
        // Rows hold their date as text, so the event's date is put through the same formatter
        // before comparing. Date, time and kind must all agree, and the first match ends the loop.
        const QString date = Formatter::rowDate(next->at.date());
        for (int i = 0; i < m_dataItems->count() && row < 0; ++i) {
            const auto *r = qobject_cast<const Marluneobj *>(m_dataItems->get(i));
            if (r && r->date == date && r->time == next->time && r->highlow == next->kind)
                row = i;
        }
    }
    if (row == m_nextRow)
        return;
    m_nextRow = row;
    emit nextRowChanged();
}

void MarluneDetailView1Controller::retrieveStationObservation_Failed(FeedFault fault,
                                                                     const QString &description)
{
    const TideStation *station = selectedStation();
    qCWarning(lcDetail).noquote() << "predictions for"
                                  << (station ? station->StationDescription : QString())
                                  << "failed:" << description;
    // Only these two faults can be cured by the server coming up, so only they arm the automatic
    // reload in the ready handler. Other faults wait for the user's retry.
    m_waitsForServer = fault == FeedFault::NoServer || fault == FeedFault::NoAnswer;
    m_load->setFailure(Formatter::feedFault(fault));
    setLoading(false);
}

void MarluneDetailView1Controller::retry()
{
    // A server that is failing is started again at once, and the request waits for it.
    app()->tideServer()->retry();
    loadPredictions();
}

void MarluneDetailView1Controller::getMoonPhase()
{
    m_moon->show(m_dateChoice->dateOrToday());
}

void MarluneDetailView1Controller::activate()
{
    if (TideStation *station = selectedStation();
        station && m_title != station->StationDescription) {
        m_title = station->StationDescription;
        emit titleChanged();
    }
    // openPage() leaves the busy flag set after pushing a page, so coming back has to clear it.
    setLoading(false);
    app()->reloadBanner();
    // The chosen day survives a return from the graph, which was opened for it.
    if (!std::exchange(m_activated, true))
        m_dateChoice->setToday();
    // Checking m_now covers m_conditions too, as makeServices() creates both in one run.
    if (const TideStation *station = selectedStation(); station && m_now) {
        m_now->start(station->StationDescription);
        m_conditions->start(station->StationDescription, Util::parseDeg(station->Lat),
                            Util::parseDeg(station->Lon));
    }
}

void MarluneDetailView1Controller::deactivate()
{
    // The page can be left before the services were made, hence the null checks.
    if (m_now)
        m_now->stop();
    if (m_conditions)
        m_conditions->stop();
}

void MarluneDetailView1Controller::showTable(int days)
{
    setLoading(true);
    openPage(QStringLiteral("TideTableView"), kTablePath, days);
}

void MarluneDetailView1Controller::rbFavorite_changeHandler(bool on)
{
    TideStation *station = selectedStation();
    if (!station || station->Favorite == on) {
        emit favoriteChanged(); // the switch shows what is stored again
        return;
    }
    // Written first: the switch and the lists show a favourite only once it is stored.
    station->Favorite = on;
    // The new value is set on the station first because the whole object is handed to the update.
    // A false result is turned into a DatabaseError, so a station that is not found and a database
    // error share the same rollback.
    try {
        if (!DBHelper(app()->storageDir()).updateTideStation(*station))
            throw DatabaseError("the station is not in the catalogue",
                                DatabaseError::Cause::NotFound);
    } catch (const DatabaseError &error) {
        qCWarning(lcDetail) << "favourite not written:" << error.what();
        // The early return above guarantees the old value was the opposite of on, so negating
        // restores it. m_favorite was never changed, and the signal makes the switch read it
        // again.
        station->Favorite = !on;
        emit favoriteChanged();
        app()->tellSaveFailed(Formatter::saveFailure(error.cause()));
        return;
    }
    emit station->changed();
    setFavorite(on);
}

void MarluneDetailView1Controller::showGraph()
{
    setLoading(true);
    m_dateChoice->dateOrToday();
    loadTideGraph();
}

void MarluneDetailView1Controller::loadTideGraph()
{
    // Two days: the chosen one and the next, the same span as graphAddress().
    openPage(QStringLiteral("MarluneGraphView"), kGraphPath, 2);
}

void MarluneDetailView1Controller::openPage(const QString &view, const QString &path, int days)
{
    TideStation *station = selectedStation();
    if (!station) {
        setLoading(false);
        return;
    }
    const QString name = station->StationDescription;
    const QDate day = m_dateChoice->dateOrToday();
    const QueryItems display = m_now ? m_now->displayItems() : QueryItems{};
    // Only the latest tap opens a page, whenever the server is there.
    m_pageRequest = std::make_unique<QObject>();
    // Everything is captured by value, so the page opens for the station, day and options at the
    // time of the tap, even if they change while the server starts.
    const auto open = [this, view, path, days, name, day, display](const QUrl &server) {
        // The last day is inclusive: a span of 2 from December 26 ends on the 27th.
        const QUrl address = tideQuery(server, path, name, Formatter::serverDay(day),
                                       Formatter::serverDay(day.addDays(days - 1)), display);
        app()->push(view, address.toString(QUrl::FullyEncoded));
    };
    TideServer *server = app()->tideServer();
    server->whenReady(m_pageRequest.get(), open, [this, open, server](const QString &reason) {
        qCWarning(lcDetail) << "page asked for while the tide server is down:" << reason;
        m_pageRequest.reset();
        // The page tells the failure and retries on the server's usual address.
        if (!server->lastUrl().isEmpty())
            open(server->lastUrl());
        else
            setLoading(false);
    });
}

bool MarluneDetailView1Controller::measuringFromHere() const
{
    // True only for a position set by hand. The station's coordinates are reduced before the exact
    // comparison, since the unreduced values could differ from the app's in their last digits.
    const TideStation *station = selectedStation();
    return station && app() && app()->locator()->handSet() &&
           Util::reduce(Util::parseDeg(station->Lat)) == app()->lat() &&
           Util::reduce(Util::parseDeg(station->Lon)) == app()->lon();
}

void MarluneDetailView1Controller::measureFromHere()
{
    // The position handed over is unreduced; measuringFromHere() does the reducing when it
    // compares.
    if (const TideStation *station = selectedStation())
        app()->locator()->setByHand(Util::parseDeg(station->Lat), Util::parseDeg(station->Lon));
}

QUrl MarluneDetailView1Controller::graphAddress(const QUrl &server, const QString &station,
                                                const QDate &day, const QueryItems &display)
{
    return tideQuery(server, kGraphPath, station, Formatter::serverDay(day),
                     Formatter::serverDay(day.addDays(1)), display);
}

void MarluneDetailView1Controller::setLoading(bool loading)
{
    // Signals only on a real change, so the paths above may set or clear the flag repeatedly.
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MarluneDetailView1Controller::setFavorite(bool on)
{
    if (m_favorite == on)
        return;
    m_favorite = on;
    emit favoriteChanged();
}
