# Choosing a station: the catalogue, geodesy, the state list and the station list.
marlune_app_area(
    QML_FILES
        views/TideStateListViewInnerClass0.qml
        views/TideListViewInnerClass0.qml
    SOURCES
        Util.cpp
        comps/DBHelperCatalogue.cpp
        platform/BannerReload.cpp platform/BannerReload.h
        views/CatalogueRead.cpp views/CatalogueRead.h
        views/TideStateListViewController.cpp views/TideStateListViewController.h
        views/TideListViewController.cpp views/TideListViewController.h
)
