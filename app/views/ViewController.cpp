/*
 * Holds the application object through a QPointer, which turns null once it is destroyed.
 */
#include "views/ViewController.h"

#include "Marlune.h"

Marlune *ViewController::app() const
{
    return m_app;
}

void ViewController::setApp(Marlune *app)
{
    if (m_app == app)
        return;
    m_app = app;
    emit appChanged();
}
