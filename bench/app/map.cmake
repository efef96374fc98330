add_executable(marlune_map_bench MapBench.cpp)
target_link_libraries(marlune_map_bench PRIVATE marlune_map_testsupport marlune_testsupport
                                                marlune_bannerpages)
add_dependencies(marlune_map_bench marlune_basemap)
