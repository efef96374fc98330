#pragma once

#include "views/LoadState.h"
#include "views/ViewController.h"

#include <QObject>
#include <QQmlEngine>

class ObservableList;

/** What the state list does: reads the states once, opens a state's stations. */
class TideStateListViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ObservableList *stateItems READ stateItems CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(LoadState *load READ load CONSTANT)

public:
    explicit TideStateListViewController(QObject *parent = nullptr);

    [[nodiscard]] ObservableList *stateItems() const { return m_stateItems; }
    /** Whether loadingGrp shows. */
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] LoadState *load() const { return m_load; }

    /** Fills stateItems from the catalogue; once, when the list exists. */
    Q_INVOKABLE void getStates();
    /** Each activation: hide the overlay and reload the banner strip. */
    Q_INVOKABLE void activate();
    /** A tapped row: show the overlay and open that state's stations. */
    Q_INVOKABLE void statesList_changeHandler(int row);

signals:
    void loadingChanged();

private:
    void setLoading(bool loading);

    ObservableList *m_stateItems;
    LoadState *m_load;
    bool m_loading = true;
};
