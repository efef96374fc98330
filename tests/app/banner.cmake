# The banner strip, the link diversion and the about view.
find_package(Qt6 REQUIRED COMPONENTS Network)
add_library(marlune_pageserver STATIC banner/PageServer.cpp banner/PageServer.h)
target_include_directories(marlune_pageserver PUBLIC banner)
target_link_libraries(marlune_pageserver PUBLIC Qt6::Network)

marlune_add_test(tst_banner banner/tst_banner.cpp)
target_link_libraries(tst_banner PRIVATE marlune_pageserver)
marlune_add_test(tst_about banner/tst_about.cpp)
target_link_libraries(tst_about PRIVATE marlune_pageserver)

# The placements again at the densities 240 and 320.
foreach(ratio 1.5 2)
    foreach(placement "tst_banner;stripPlacedAlongTheBottomAndAfterATurn"
                      "tst_about;pageBuiltInStorageAndPlacedUnderTheBar")
        list(GET placement 0 program)
        list(GET placement 1 function)
        add_test(NAME ${program}_dpr${ratio} COMMAND ${program} ${function})
        set_tests_properties(${program}_dpr${ratio} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/New_York;LC_ALL=C.UTF-8;QT_SCALE_FACTOR=${ratio}"
            TIMEOUT 300)
    endforeach()
endforeach()
