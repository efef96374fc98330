# Tide predictions: the feed client, its records, the moon, the detail, graph and
# moon views, and the bundled tide server.
marlune_app_area(
    QML_FILES
        controls/DatePopup.qml
        controls/DateSpinner.qml
        views/MarluneDetailView1InnerClass0.qml
    SOURCES
        UtilMoon.cpp
        comps/Marluneobj.h
        services/RestartBackoff.cpp services/RestartBackoff.h
        services/TideServer.cpp services/TideServer.h
        services/TideServerProcess.cpp services/TideServerProcess.h
        services/getmarlune/FeedParser.cpp services/getmarlune/FeedParser.h
        services/getmarlune/Getmarlune.cpp services/getmarlune/Getmarlune.h
        services/getmarlune/TideQuery.cpp services/getmarlune/TideQuery.h
        valueObjects/Item.cpp valueObjects/Item.h valueObjects/ItemError.h
        views/DateChoice.cpp views/DateChoice.h
        views/DetailRows.cpp views/DetailRows.h
        views/MarluneDetailView1Controller.cpp views/MarluneDetailView1Controller.h
        views/MarluneGraphViewController.cpp views/MarluneGraphViewController.h
        views/MoonPhasesViewController.cpp views/MoonPhasesViewController.h
        views/MoonSection.cpp views/MoonSection.h
)
target_include_directories(marlune_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/services)
