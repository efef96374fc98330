#include "TideStateListViewController.h"

#include "BannerReload.h"
#include "DBHelper.h"
#include "DatabaseError.h"
#include "Marlune.h"
#include "ObservableList.h"
#include "TideState.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStates, "marlune.states", QtWarningMsg)

TideStateListViewController::TideStateListViewController(QObject *parent)
    : QObject(parent), m_stateItems(new ObservableList(&TideState::staticMetaObject, this))
{}

void TideStateListViewController::getStates()
{
    try {
        DBHelper db(Marlune::instance()->storageDir());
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
    reloadBanner();
}

void TideStateListViewController::statesList_changeHandler(int row)
{
    QObject *state = m_stateItems->get(row);
    if (!state)
        return;
    setLoading(true);
    Marlune::instance()->push(QStringLiteral("TideListView"), QVariant::fromValue(state));
}

void TideStateListViewController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}
