# Choosing a station: catalogue, geodesy, state list and station list.
find_package(Qt6 REQUIRED COMPONENTS Sql)
add_library(marlune_stations_testsupport STATIC
    stations/FixtureCatalogue.cpp stations/FixtureCatalogue.h)
target_include_directories(marlune_stations_testsupport PUBLIC stations)
target_link_libraries(marlune_stations_testsupport PUBLIC Qt6::Sql Qt6::Test)

marlune_add_test(tst_util stations/tst_util.cpp)
target_compile_definitions(tst_util PRIVATE MARLUNE_PROJECT_VERSION="${PROJECT_VERSION}")

add_executable(favourite_helper stations/favourite_helper.cpp)
target_link_libraries(favourite_helper PRIVATE marlune_app)
marlune_add_test(tst_catalogue stations/tst_catalogue.cpp)
target_link_libraries(tst_catalogue PRIVATE marlune_stations_testsupport)
target_compile_definitions(tst_catalogue PRIVATE
    MARLUNE_FAVOURITE_HELPER="$<TARGET_FILE:favourite_helper>")
add_dependencies(tst_catalogue favourite_helper)

marlune_add_test(tst_stationviews stations/tst_stationviews.cpp)
target_link_libraries(tst_stationviews PRIVATE marlune_stations_testsupport)

marlune_add_test(tst_damaged_catalogue stations/tst_damaged_catalogue.cpp)
target_link_libraries(tst_damaged_catalogue PRIVATE marlune_stations_testsupport)
