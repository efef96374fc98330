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

/** Whether a page is drawn on a light ground (the graph, the table) or a dark one (the banner). */
enum class Ground
{
    Light,
    Dark
};

/**
 * What a page puts at the end of its head to be drawn in `p`: nothing by day; at dusk a
 * light ground turned dark with its hues kept, a dark one dimmed; at night every colour a
 * dim red by its lightness (a light ground inverted first), so that nothing is brighter than
 * the chart. Only on the screen: printing stays black on white.
 */
[[nodiscard]] std::string pagePaletteStyle(PagePalette p, Ground g = Ground::Light);

/** `page` with the style of `p` at the end of its head. */
[[nodiscard]] std::string inPagePalette(std::string page, PagePalette p, Ground g = Ground::Light);

} // namespace marlune::tide
