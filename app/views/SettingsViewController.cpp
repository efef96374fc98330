/*
 * Hands the settings view the app's display choices and reloads the banner on activation.
 */
#include "views/SettingsViewController.h"

#include "Marlune.h"

DisplayPrefs *SettingsViewController::prefs() const
{
    return app() ? app()->displayPrefs() : nullptr;
}

void SettingsViewController::activate()
{
    app()->reloadBanner();
}
