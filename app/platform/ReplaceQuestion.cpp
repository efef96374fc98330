/*
 * Holds at most one waiting save together with its question; ask() fills both, confirm() and
 * cancel() empty both, and a second ask() drops the first save unrun.
 */
#include "platform/ReplaceQuestion.h"

#include <QFileInfo>

void ReplaceQuestion::ask(const QString &path, std::function<void()> save)
{
    if (!QFileInfo::exists(path)) {
        cancel();
        save();
        return;
    }
    m_save = std::move(save);
    m_question = questionFor(path);
    emit changed();
}

void ReplaceQuestion::confirm()
{
    // Taken out before cancel(), which empties m_save.
    const auto save = std::exchange(m_save, {});
    cancel();
    if (save)
        save();
}

void ReplaceQuestion::cancel()
{
    m_save = {};
    if (m_question.isEmpty())
        return;
    m_question.clear();
    emit changed();
}

QString ReplaceQuestion::questionFor(const QString &path)
{
    return tr("Replace “%1”?").arg(QFileInfo(path).fileName());
}
