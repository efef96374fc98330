#pragma once

#include "views/LoadState.h"
#include "views/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

class ObservableList;
class TideStation;

/**
 * What the station list does: loads one state's stations or the favourites with
 * their distances, nearest first, filters them by the search text, reloads, and
 * opens a station or the map.
 */
class TideListViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *argument READ argument WRITE setArgument NOTIFY argumentChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(ObservableList *stationItems READ stationItems CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /** Loading, the stations, or a catalogue that cannot be read; the empty list says itself. */
    Q_PROPERTY(LoadState *load READ load CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    /** What the empty list says: no match for the search, no favourites, or no stations. */
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged)

public:
    explicit TideListViewController(QObject *parent = nullptr);

    /** The TideState the view was pushed with; "Fav" selects the favourites. */
    [[nodiscard]] QObject *argument() const { return m_argument; }
    void setArgument(QObject *argument);
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] ObservableList *stationItems() const { return m_stationItems; }
    /** Whether loadingGrp shows. */
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] LoadState *load() const { return m_load; }
    /** The search field's text, which the filter reads each time it runs. */
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] QString emptyText() const;

    /** Fills stationItems for the argument; when the list exists and on reload. */
    Q_INVOKABLE void loadStations();
    /** Empties the list and loads it again. */
    Q_INVOKABLE void reloadStations();
    /** Sets the search filter on stationItems and shows its rows again. */
    Q_INVOKABLE void filter();
    /** Each activation: hide the overlay. */
    Q_INVOKABLE void activate();
    /** A tapped row: open that very station's tide detail. */
    Q_INVOKABLE void buoysList_changeHandler(int row);
    /** The map button: the map gets this very list, sort and filter included. */
    Q_INVOKABLE void butMap_clickHandler();

    /** Whole miles from the user's position to @p station as text, or "10000". */
    [[nodiscard]] QString getDistance(const TideStation &station) const;
    /** The row picture for a station type. */
    [[nodiscard]] static QString menuIcon(const QString &stationType);
    /** The search button's picture for a density class in dpi. */
    [[nodiscard]] Q_INVOKABLE static QString searchIcon(double densityClass);

signals:
    void argumentChanged();
    void titleChanged();
    void loadingChanged();
    void searchTextChanged();
    void emptyTextChanged();

private:
    void getAll(const QString &state);
    void getFavorites();
    void fill(std::vector<std::unique_ptr<TideStation>> stations);
    /** The user's position moved: distances again, nearest first again. */
    void measureAgain();
    void setTitle(const QString &title);
    void setLoading(bool loading);

    QPointer<QObject> m_argument;
    QString m_title = QStringLiteral("Tide Stations");
    bool m_favourites = false;
    ObservableList *m_stationItems;
    LoadState *m_load;
    bool m_loading = true;
    QString m_searchText;
    QString m_needle;
};
