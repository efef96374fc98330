#pragma once

#include "Util.h"
#include "comps/UserPrefs.h"
#include "platform/ReachabilityMonitor.h"
#include "views/NearPlace.h"
#include "views/StationSearch.h"
#include "views/ViewController.h"

#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

class ObservableList;

/**
 * What the home view does: its menu, and at each activation the banner, the
 * preference defaults, the user's position and the connectivity probe.
 */
class MoorvaleHomeViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ObservableList *menuItems READ menuItems CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)
    /** What the storage check repaired, told once: at the first activation after it. */
    Q_PROPERTY(QString repairText READ repairText NOTIFY repairTextChanged)
    /** Stations found by name across all states, or the nearest, nearest first. */
    Q_PROPERTY(StationSearch *searchResults READ searchResults CONSTANT)
    /** Whether the found stations show in place of the menu. */
    Q_PROPERTY(bool resultsShown READ resultsShown NOTIFY resultsShownChanged)
    /** "near Sausalito, California" for the position line; made once the app is known. */
    Q_PROPERTY(NearPlace *nearPlace READ nearPlace NOTIFY nearPlaceChanged)

public:
    explicit MoorvaleHomeViewController(QObject *parent = nullptr);
    ~MoorvaleHomeViewController() override;

    [[nodiscard]] ObservableList *menuItems() const { return m_menuItems; }
    /** Whether loadingGrp shows. */
    [[nodiscard]] bool loading() const { return m_loading; }
    /** The text of lblStatus. */
    [[nodiscard]] QString statusText() const { return m_statusText; }
    [[nodiscard]] QString repairText() const { return m_repairText; }
    [[nodiscard]] StationSearch *searchResults() const { return m_search; }
    [[nodiscard]] bool resultsShown() const { return m_resultsShown; }
    [[nodiscard]] NearPlace *nearPlace() const { return m_nearPlace; }

    /** A keystroke in the search field: the stations whose name holds @p text. */
    Q_INVOKABLE void search(const QString &text);
    /** "Nearby": the fifty nearest stations of any state. */
    Q_INVOKABLE void showNearby();
    /** Back to the menu. */
    Q_INVOKABLE void closeResults();
    /** A found station tapped: its detail view. */
    Q_INVOKABLE void resultsList_changeHandler(int row);
    /** The action bar's settings button. */
    Q_INVOKABLE void showSettings();

    /** Fills the four menu entries; once, when the menu list exists. */
    Q_INVOKABLE void loadMenu();
    /** The activation sequence: banner, preferences, location, probe. */
    Q_INVOKABLE void activate();
    /** A menu selection: show the overlay and push the entry's view. */
    Q_INVOKABLE void menuLst_changeHandler(int index);
    /** Loads @p address into the banner strip, which the first call makes. */
    void loadURL(const QString &address);

    /** The view's rounding of a position, which Util holds beside the other coordinate helpers. */
    [[nodiscard]] static QString format(double value, int digits, const QString &separator = {})
    {
        return Util::format(value, digits, separator);
    }

    /** The preferences as read or defaulted by the latest activation. */
    QList<UserPrefs> Prefs;

    /** The current geolocation-sensor subscription, if any. */
    [[nodiscard]] QGeoPositionInfoSource *positionSource() const;
    [[nodiscard]] ReachabilityMonitor *probe() const { return monitor; }

    /** The banner strip's web view, which is bannerView; null until the window has it. */
    [[nodiscard]] QQuickItem *wv() const;

signals:
    void nearPlaceChanged();
    void loadingChanged();
    void statusTextChanged();
    void repairTextChanged();
    void resultsShownChanged();

private:
    void loadBanner();
    void readPreferences();
    void getLocal();
    void startProbe();
    void setLoading(bool loading);
    /** Reads the catalogue for the search once, and again when the user has moved. */
    void loadSearch();
    void setResultsShown(bool shown);
    void setStatusText(const QString &text);
    void onDenied();
    void tellRepairs();
    void wv_LoadComplete();

    ObservableList *m_menuItems;
    bool m_loading = false;
    QString m_statusText;
    QString m_repairText;
    bool m_toldRepairs = false;
    QPointer<ReachabilityMonitor> monitor;
    NearPlace *m_nearPlace = nullptr;
    StationSearch *m_search = new StationSearch(this);
    bool m_resultsShown = false;
    /** Where the search's distances were measured from; NaN before the first load. */
    double m_searchLat = qQNaN(), m_searchLon = qQNaN();
    bool m_searchLoaded = false;
};
