# The banner strip, the link diversion and the about view.
find_package(Qt6 REQUIRED COMPONENTS Network)
add_library(marlune_pageserver STATIC banner/PageServer.cpp banner/PageServer.h)
target_include_directories(marlune_pageserver PUBLIC banner)
target_link_libraries(marlune_pageserver PUBLIC Qt6::Network)

marlune_add_test(tst_banner banner/tst_banner.cpp)
target_link_libraries(tst_banner PRIVATE marlune_pageserver)
# The strip's placement again at the densities 240 and 320.
foreach(ratio 1.5 2)
    add_test(NAME tst_banner_dpr${ratio}
             COMMAND tst_banner stripPlacedAlongTheBottomAndAfterATurn)
    set_tests_properties(tst_banner_dpr${ratio} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/New_York;LC_ALL=C.UTF-8;QT_SCALE_FACTOR=${ratio}"
        TIMEOUT 300)
endforeach()
