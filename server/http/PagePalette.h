#pragma once

#include "http/Query.h"

#include <string>
#include <string_view>
#include <variant>

namespace marlune::tide {

/** The app's colour tables, after IHO S-52: day, dusk (on black) and night (dim red on black). */
enum class PagePalette
{
    Day,
    Dusk,
    Night
};

/** `palette=day|dusk|night` of a page's query; day when it is left out. */
[[nodiscard]] std::variant<PagePalette, QueryError> parsePagePalette(std::string_view rawQuery);

/**
 * What a page puts at the end of its head to be drawn in `p`: nothing by day; at dusk its
 * light ground turned dark with its hues kept; at night every colour turned to a dim red by
 * its lightness, so that nothing is brighter than the chart. Only on the screen: printing
 * stays black on white.
 */
[[nodiscard]] std::string pagePaletteStyle(PagePalette p);

/** `page` with the style of `p` at the end of its head. */
[[nodiscard]] std::string inPagePalette(std::string page, PagePalette p);

} // namespace marlune::tide
