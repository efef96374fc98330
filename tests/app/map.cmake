# The station map: what it places and what a tap opens (no browser), and the page
# drawing it over tiles from a loopback tile server.
add_library(marlune_map_testsupport STATIC map/TileServer.cpp map/TileServer.h map/StationFixture.h)
target_include_directories(marlune_map_testsupport PUBLIC map)
target_link_libraries(marlune_map_testsupport PUBLIC marlune_app)
set_target_properties(marlune_map_testsupport PROPERTIES AUTOMOC ON)

marlune_add_test(tst_map_graphics map/tst_map_graphics.cpp)
target_link_libraries(tst_map_graphics PRIVATE marlune_map_testsupport)
marlune_add_test(tst_map_page map/tst_map_page.cpp)
target_link_libraries(tst_map_page PRIVATE marlune_map_testsupport)
# The bundled basemap from the real tide server, with the network cut.
marlune_add_test(tst_map_basemap map/tst_map_basemap.cpp)
target_link_libraries(tst_map_basemap PRIVATE marlune_map_testsupport marlune_bannerpages)
add_dependencies(tst_map_basemap marlune_basemap)
