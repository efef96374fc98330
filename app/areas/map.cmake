# The station map: its view and controller, the map model that the page draws, the page
# itself, and Leaflet from node_modules (installed by scripts/setup.sh from the lock file).
marlune_app_area(
    SOURCES
        platform/GraphicsLayer.cpp platform/GraphicsLayer.h
        platform/WebMap.cpp platform/WebMap.h
        platform/WebMercator.h
        views/TideListMapViewController.cpp views/TideListMapViewController.h
)

set(MARLUNE_LEAFLET_DIR ${PROJECT_SOURCE_DIR}/node_modules/leaflet/dist)
# Draws the bundled vector basemap in Leaflet.
set(MARLUNE_PROTOMAPS_JS ${PROJECT_SOURCE_DIR}/node_modules/protomaps-leaflet/dist/protomaps-leaflet.js)
if(NOT EXISTS ${MARLUNE_LEAFLET_DIR}/leaflet.js OR NOT EXISTS ${MARLUNE_LEAFLET_DIR}/leaflet.css
   OR NOT EXISTS ${MARLUNE_PROTOMAPS_JS})
    message(FATAL_ERROR "Leaflet or protomaps-leaflet is missing from ${PROJECT_SOURCE_DIR}/node_modules: "
                        "run scripts/setup.sh (it installs the npm packages of package-lock.json)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/package-lock.json)

# qrc:/leaflet/leaflet.js and qrc:/map/map.html: at run time the page fetches nothing but tiles.
qt_add_resources(marlune_app "marlune_leaflet" PREFIX "/leaflet" BASE ${MARLUNE_LEAFLET_DIR}
    FILES ${MARLUNE_LEAFLET_DIR}/leaflet.js ${MARLUNE_LEAFLET_DIR}/leaflet.css)
qt_add_resources(marlune_app "marlune_protomaps" PREFIX "/leaflet"
    BASE ${PROJECT_SOURCE_DIR}/node_modules/protomaps-leaflet/dist FILES ${MARLUNE_PROTOMAPS_JS})
qt_add_resources(marlune_app "marlune_map_page" PREFIX "/map" BASE map
    FILES map/map.html map/map.js map/map.css)
