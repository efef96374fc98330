# The banner strip, the link diversion and the about view.
# Pages for the web views: a scripted loopback server of our own, and the real tide server.
find_package(Qt6 REQUIRED COMPONENTS Network)
add_library(marlune_bannerpages STATIC
    banner/PageServer.cpp banner/PageServer.h
    banner/TidedProcess.cpp banner/TidedProcess.h)
target_include_directories(marlune_bannerpages PUBLIC banner)
target_link_libraries(marlune_bannerpages PUBLIC Qt6::Network)
target_compile_definitions(marlune_bannerpages PRIVATE MARLUNE_TIDED="$<TARGET_FILE:marlune-tided>")
add_dependencies(marlune_bannerpages marlune-tided)

foreach(program tst_banner tst_about tst_links)
    marlune_add_test(${program} banner/${program}.cpp)
    target_link_libraries(${program} PRIVATE marlune_bannerpages)
endforeach()

# The placements again at the densities 240 and 320.
foreach(ratio 1.5 2)
    foreach(placement "tst_banner;stripPlacedAlongTheBottomAndAfterATurn"
                      "tst_about;pageBuiltInStorageAndPlacedUnderTheBar")
        list(GET placement 0 program)
        list(GET placement 1 function)
        add_test(NAME ${program}_dpr${ratio} COMMAND ${program} ${function})
        set_tests_properties(${program}_dpr${ratio} PROPERTIES
            ENVIRONMENT "${MARLUNE_APP_TEST_ENVIRONMENT};QT_SCALE_FACTOR=${ratio}"
            TIMEOUT 300)
    endforeach()
endforeach()
