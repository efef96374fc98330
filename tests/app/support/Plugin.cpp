#include <QtQml/qqmlextensionplugin.h>

// Tests link the app's static QML module; this pulls its plugin in.
Q_IMPORT_QML_PLUGIN(MarlunePlugin)
