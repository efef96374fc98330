# The banner strip, the web views' link diversion and the about view.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineCore)
target_link_libraries(marlune_app PUBLIC Qt6::WebEngineCore)

marlune_app_area(
    QML_FILES
        controls/AppWebView.qml
    SOURCES
        platform/BannerStrip.cpp platform/BannerStrip.h
        platform/LinkDiversion.cpp platform/LinkDiversion.h
        platform/SystemBrowser.cpp platform/SystemBrowser.h
        platform/WebViews.cpp platform/WebViews.h
        views/AboutViewController.cpp views/AboutViewController.h
)

qt_add_resources(marlune_app "marlune_about" PREFIX "/" BASE ${CMAKE_CURRENT_SOURCE_DIR}
    FILES assets/about.html assets/banner.html)
