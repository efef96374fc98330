#include "views/TideStateListViewController.h"

#include "Marlune.h"
#include "comps/DBHelper.h"
#include "comps/DatabaseError.h"
#include "comps/TideState.h"
#include "platform/ObservableList.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStates, "marlune.states", QtWarningMsg)

TideStateListViewController::TideStateListViewController(QObject *parent)
    : ViewController(parent), m_stateItems(new ObservableList(&TideState::staticMetaObject, this))
{}

void TideStateListViewController::getStates()
{
    try {
        DBHelper db(app()->storageDir());
        for (std::unique_ptr<TideState> &state : db.loadTideStates())
            m_stateItems->addItem(state.release());
    } catch (const DatabaseError &error) {
        qCWarning(lcStates) << "states not read:" << error.what();
    }
    setLoading(false);
}

void TideStateListViewController::activate()
{
    setLoading(false);
    app()->reloadBanner();
}

void TideStateListViewController::statesList_changeHandler(int row)
{
    QObject *state = m_stateItems->get(row);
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
