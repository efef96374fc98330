#pragma once

#include "comps/TideStation.h"
#include "services/getmarlune/TideQuery.h"
#include "views/ConditionsNearby.h"
#include "views/DateChoice.h"
#include "views/DetailExport.h"
#include "views/LoadState.h"
#include "views/MoonSection.h"
#include "views/StationNow.h"
#include "views/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <memory>

enum class FeedFault;
class Getmarlune;
class GetmarluneCall;
class Item;
class ObservableList;

/**
 * What the tide detail view does: one station's events for the chosen day and the
 * next, the moon of that day, the favourite switch, the date pop-up and the graph.
 */
class MarluneDetailView1Controller : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    /** The pushed TideStation. */
    Q_PROPERTY(QObject *argument READ argument WRITE setArgument NOTIFY argumentChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /** The state of rbFavorite as the code sets it. */
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)
    Q_PROPERTY(ObservableList *dataItems READ dataItems CONSTANT)
    Q_PROPERTY(MoonSection *moon READ moon CONSTANT)
    Q_PROPERTY(DateChoice *dateChoice READ dateChoice CONSTANT)
    /** What the row list shows: loading, the rows, "No predictions for this day", or a failure. */
    Q_PROPERTY(LoadState *load READ load CONSTANT)
    /** Distances are measured from this station now. */
    Q_PROPERTY(bool measuringFromHere READ measuringFromHere NOTIFY measuringFromHereChanged)
    /** The now line, the station's facts and the datum shown; made once the app is known. */
    Q_PROPERTY(StationNow *now READ now NOTIFY servicesChanged)
    Q_PROPERTY(DetailExport *exporter READ exporter NOTIFY servicesChanged)
    /** "Conditions nearby": the nearest buoy and the observed water level. */
    Q_PROPERTY(ConditionsNearby *conditions READ conditions NOTIFY servicesChanged)
    /** The row of the next event, -1 when it is not among the rows. */
    Q_PROPERTY(int nextRow READ nextRow NOTIFY nextRowChanged)

public:
    explicit MarluneDetailView1Controller(QObject *parent = nullptr);
    ~MarluneDetailView1Controller() override;

    [[nodiscard]] QObject *argument() const { return m_argument; }
    void setArgument(QObject *argument);
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool favorite() const { return m_favorite; }
    [[nodiscard]] ObservableList *dataItems() const { return m_dataItems; }
    [[nodiscard]] MoonSection *moon() const { return m_moon; }
    [[nodiscard]] DateChoice *dateChoice() const { return m_dateChoice; }
    [[nodiscard]] LoadState *load() const { return m_load; }
    [[nodiscard]] bool measuringFromHere() const;
    [[nodiscard]] StationNow *now() const { return m_now; }
    [[nodiscard]] DetailExport *exporter() const { return m_exporter; }
    [[nodiscard]] ConditionsNearby *conditions() const { return m_conditions; }
    [[nodiscard]] int nextRow() const { return m_nextRow; }
    /** The application's tide prediction client. */
    [[nodiscard]] Getmarlune *service() const;
    [[nodiscard]] TideStation *selectedStation() const;

    /** Loads the predictions of the chosen day and the next. */
    Q_INVOKABLE void loadPredictions();
    /** The view became the top view. */
    Q_INVOKABLE void activate();
    /** Another view came on top: the now line rests. */
    Q_INVOKABLE void deactivate();
    /** "Week" (7) and "Month" (31): the printable table from the chosen day. */
    Q_INVOKABLE void showTable(int days);
    /**
     * The user changed rbFavorite, by whatever means: stored first, then shown; when it
     * cannot be stored the switch goes back to what is stored and the app says why.
     */
    Q_INVOKABLE void rbFavorite_changeHandler(bool on);
    /** butGraph. */
    Q_INVOKABLE void showGraph();
    /** "Measure distances from here": the station's position becomes the user's. */
    Q_INVOKABLE void measureFromHere();

    void retrieveStationObservation_Finished(const QList<Item *> &items);
    void retrieveStationObservation_Failed(FeedFault fault, const QString &description);
    void getMoonPhase();

    /** The graph page of @p station for @p day and the next on the tide server @p server. */
    [[nodiscard]] static QUrl graphAddress(const QUrl &server, const QString &station,
                                           const QDate &day, const QueryItems &display = {});

signals:
    void argumentChanged();
    void titleChanged();
    void loadingChanged();
    void favoriteChanged();
    void measuringFromHereChanged();
    void nextRowChanged();
    void servicesChanged();

private:
    void loadTideGraph();
    void retry();
    void setLoading(bool loading);
    void setFavorite(bool on);
    void makeServices();
    void markNextRow();
    /** Pushes @p view with the address of @p path for @p days from the chosen day. */
    void openPage(const QString &view, const QString &path, int days);

    QPointer<QObject> m_argument;
    QString m_title;
    bool m_loading = false;
    bool m_favorite = false;
    bool m_activated = false;
    ObservableList *m_dataItems;
    MoonSection *m_moon;
    DateChoice *m_dateChoice;
    LoadState *m_load;
    /** The page waiting for the tide server; a newer tap replaces it. */
    std::unique_ptr<QObject> m_pageRequest;
    StationNow *m_now = nullptr;
    DetailExport *m_exporter = nullptr;
    ConditionsNearby *m_conditions = nullptr;
    int m_nextRow = -1;
    /** The display options of the rows shown, to load again when they change. */
    QueryItems m_loadedDisplay;
    /** Only the answer to this call fills the rows. */
    QPointer<GetmarluneCall> m_latest;
    /** The rows failed because the server was away: they load again once it is back. */
    bool m_waitsForServer = false;
};
