#pragma once

#include "services/DisplayPrefs.h"
#include "views/ViewController.h"

#include <QQmlEngine>

/** What the settings view does: shows and changes the display choices, stored at once. */
class SettingsViewController : public ViewController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DisplayPrefs *prefs READ prefs NOTIFY appChanged)

public:
    using ViewController::ViewController;

    [[nodiscard]] DisplayPrefs *prefs() const;
    /** The view became the top view. */
    Q_INVOKABLE void activate();
};
