# From a tap on a station to its rows on screen, against the bundled tide server.
find_package(Qt6 REQUIRED COMPONENTS Quick Test)
set(CMAKE_AUTOMOC ON)
add_executable(bench_station_rows StationRowsBench.cpp)
target_link_libraries(bench_station_rows PRIVATE marlune_prediction_views)
marlune_reads_build_data(bench_station_rows)
target_compile_definitions(bench_station_rows PRIVATE MARLUNE_TIDED_PATH="$<TARGET_FILE:marlune-tided>")
add_dependencies(bench_station_rows marlune-tided)
