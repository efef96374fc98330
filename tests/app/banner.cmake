# The banner strip, the link diversion and the about view.
find_package(Qt6 REQUIRED COMPONENTS Network)
add_library(marlune_pageserver STATIC banner/PageServer.cpp banner/PageServer.h)
target_include_directories(marlune_pageserver PUBLIC banner)
target_link_libraries(marlune_pageserver PUBLIC Qt6::Network)

marlune_add_test(tst_banner banner/tst_banner.cpp)
target_link_libraries(tst_banner PRIVATE marlune_pageserver)
