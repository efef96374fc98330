# Tide predictions: moon, feed records, feed client, the three views, end to end.
find_package(Qt6 REQUIRED COMPONENTS Network)
add_library(marlune_scripted_server STATIC predictions/ScriptedServer.cpp predictions/ScriptedServer.h)
target_include_directories(marlune_scripted_server PUBLIC predictions)
target_link_libraries(marlune_scripted_server PUBLIC Qt6::Network)

marlune_add_test(tst_moon predictions/tst_moon.cpp)
marlune_add_test(tst_item predictions/tst_item.cpp)
marlune_add_test(tst_feed predictions/tst_feed.cpp)
target_link_libraries(tst_feed PRIVATE marlune_scripted_server)

add_library(marlune_prediction_views STATIC predictions/ViewHelpers.cpp predictions/ViewHelpers.h)
target_link_libraries(marlune_prediction_views PUBLIC marlune_testsupport marlune_scripted_server)

marlune_add_test(tst_detail predictions/tst_detail.cpp)
target_link_libraries(tst_detail PRIVATE marlune_prediction_views)

marlune_add_test(tst_graph_moon predictions/tst_graph_moon.cpp)
target_link_libraries(tst_graph_moon PRIVATE marlune_prediction_views)

# End to end against the real tide server.
marlune_add_test(tst_predictions_e2e predictions/tst_predictions_e2e.cpp)
target_link_libraries(tst_predictions_e2e PRIVATE marlune_prediction_views)
target_compile_definitions(tst_predictions_e2e PRIVATE MARLUNE_TIDED_PATH="$<TARGET_FILE:marlune-tided>")
add_dependencies(tst_predictions_e2e marlune-tided)

# The bundled tide server, killed while the app runs.
marlune_add_test(tst_supervisor predictions/tst_supervisor.cpp)
target_link_libraries(tst_supervisor PRIVATE marlune_prediction_views)
target_compile_definitions(tst_supervisor PRIVATE MARLUNE_TIDED_PATH="$<TARGET_FILE:marlune-tided>")
add_dependencies(tst_supervisor marlune-tided)
