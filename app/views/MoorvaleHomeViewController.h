#pragma once

#include "comps/UserPrefs.h"
#include "platform/ReachabilityMonitor.h"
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

public:
    explicit MoorvaleHomeViewController(QObject *parent = nullptr);
    ~MoorvaleHomeViewController() override;

    [[nodiscard]] ObservableList *menuItems() const { return m_menuItems; }
    /** Whether loadingGrp shows. */
    [[nodiscard]] bool loading() const { return m_loading; }
    /** The text of lblStatus. */
    [[nodiscard]] QString statusText() const { return m_statusText; }

    /** Fills the four menu entries; once, when the menu list exists. */
    Q_INVOKABLE void loadMenu();
    /** The activation sequence: banner, preferences, location, probe. */
    Q_INVOKABLE void activate();
    /** A menu selection: show the overlay and push the entry's view. */
    Q_INVOKABLE void menuLst_changeHandler(int index);
    /** Loads @p address into the banner strip, which the first call makes. */
    void loadURL(const QString &address);

    /**
     * @p value rounded to |@p digits| decimals, halves toward positive infinity, as
     * text with its sign; @p separator replaces the point (empty: ".").
     */
    [[nodiscard]] static QString format(double value, int digits, const QString &separator = {});
    /** @p value reduced to three decimals, through format(). */
    [[nodiscard]] static double reduce(double value);

    /** The preferences as read or defaulted by the latest activation. */
    QList<UserPrefs> Prefs;

    [[nodiscard]] QGeoPositionInfoSource *positionSource() const { return g; }
    [[nodiscard]] ReachabilityMonitor *probe() const { return monitor; }

    /** The banner strip's web view, which is bannerView; null until the window has it. */
    [[nodiscard]] QQuickItem *wv() const;

signals:
    void loadingChanged();
    void statusTextChanged();

private:
    void loadBanner();
    void readPreferences();
    void getLocal();
    void useStoredPosition();
    void useStoredPositionMeanwhile();
    void startProbe();
    void setLoading(bool loading);
    void setStatusText(const QString &text);
    void onPosition(const QGeoPositionInfo &info);
    void onPositionError(QGeoPositionInfoSource::Error error);
    void wv_LoadComplete();

    ObservableList *m_menuItems;
    bool m_loading = false;
    QString m_statusText;
    QPointer<QGeoPositionInfoSource> g;
    bool m_gotPosition = false;
    bool m_usedStoredPosition = false;
    QTimer m_firstFixDeadline;
    QPointer<ReachabilityMonitor> monitor;
};
