/*
 * Fills the list of states from the catalogue and opens the station view for a tapped one.
 * getStates runs again on each retry, so it empties the list before reading. The read decides
 * which state m_load shows, while the loading flag separately drives the overlay.
 */
#include "views/TideStateListViewController.h"

#include "Marlune.h"
#include "comps/DBHelper.h"
#include "comps/TideState.h"
#include "platform/ObservableList.h"
#include "views/CatalogueRead.h"

TideStateListViewController::TideStateListViewController(QObject *parent)
    : ViewController(parent), m_stateItems(new ObservableList(&TideState::staticMetaObject, this)),
      m_load(new LoadState(QStringLiteral("Loading the states…"), this))
{
    connect(m_load, &LoadState::retryRequested, this, &TideStateListViewController::getStates);
}

void TideStateListViewController::getStates()
{
    m_stateItems->removeAll();
    m_load->setLoading();
    const QString storage = app()->storageDir();
    const bool read = readCatalogue(storage, m_load, [this, storage] {
        for (std::unique_ptr<TideState> &state : DBHelper(storage).loadTideStates())
            m_stateItems->addItem(state.release());
    });
    // A read that succeeds without rows gets its own message; after a failed read neither branch
    // touches m_load.
    if (read && m_stateItems->count() == 0)
        m_load->setEmpty(QStringLiteral("The station list holds no states."));
    else if (read)
        m_load->setData();
    setLoading(false);
}

void TideStateListViewController::activate()
{
    // Opening a state leaves the overlay on, so coming back has to clear it.
    setLoading(false);
    app()->reloadBanner();
}

void TideStateListViewController::statesList_changeHandler(int row)
{
    QObject *state = m_stateItems->get(row);
    // Leaving before setLoading matters: with nothing pushed, the overlay would stay up.
    if (!state)
        return;
    setLoading(true);
    app()->push(QStringLiteral("TideListView"), QVariant::fromValue(state));
}

void TideStateListViewController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
