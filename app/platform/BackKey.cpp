/*
 * Filters a window's events so that an unmodified Escape or Back press raises activated() and goes
 * no further. The filter moves along when the window property changes.
 */
#include "platform/BackKey.h"

#include <QKeyEvent>

void BackKey::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    emit windowChanged();
}

bool BackKey::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || !m_enabled)
        return QObject::eventFilter(watched, event);
    const auto *press = static_cast<QKeyEvent *>(event);
    if ((press->key() != Qt::Key_Escape && press->key() != Qt::Key_Back) ||
        press->modifiers() != Qt::NoModifier)
        return QObject::eventFilter(watched, event);
    // The override only claims the key; the press that follows it acts.
    if (event->type() == QEvent::KeyPress && !press->isAutoRepeat())
        emit activated();
    // Auto-repeats end here too: holding the key fires activated() once, and the repeats reach no
    // item.
    return true;
}
