#include "http/PagePalette.h"

namespace marlune::tide {

std::variant<PagePalette, QueryError> parsePagePalette(std::string_view rawQuery)
{
    const auto params = parseQueryParams(rawQuery);
    if (const auto *e = std::get_if<QueryError>(&params))
        return *e;
    const auto &p = std::get<QueryParams>(params);
    const auto it = p.find("palette");
    if (it == p.end() || it->second == "day")
        return PagePalette::Day;
    if (it->second == "dusk")
        return PagePalette::Dusk;
    if (it->second == "night")
        return PagePalette::Night;
    return QueryError{400, "unknown palette '" + it->second + "'; use one of day, dusk, night"};
}

std::string pagePaletteStyle(PagePalette p, Ground g)
{
    const bool light = g == Ground::Light;
    switch (p) {
    case PagePalette::Day:
        return {};
    case PagePalette::Dusk:
        // A light ground's lightness inverted, its hues turned back to where they were.
        return std::string("<style>@media screen{html{background:#000}body{filter:") +
               (light ? "invert(.9) hue-rotate(180deg)" : "brightness(.75)") + "}}</style>\n";
    case PagePalette::Night:
        // Red 0.65 and green 0.15 of the luma (of 1 - luma on a light ground), no blue: a
        // white ground goes black and black ink #a62600; a dark one's white text #a62600.
        return std::string(
                   "<style>@media screen{html{background:#000}body{filter:url(#marlune-night)}}"
                   "</style>\n<svg width=\"0\" height=\"0\" style=\"position:absolute\" "
                   "aria-hidden=\"true\"><filter id=\"marlune-night\" "
                   "color-interpolation-filters=\"sRGB\"><feColorMatrix type=\"matrix\" "
                   "values=\"") +
               (light ? "-0.13819 -0.46488 -0.04693 0 0.65 -0.03189 -0.10728 -0.01083 0 0.15 "
                      : "0.13819 0.46488 0.04693 0 0 0.03189 0.10728 0.01083 0 0 ") +
               "0 0 0 0 0 0 0 0 1 0\"/></filter></svg>\n";
    }
    return {};
}

std::string inPagePalette(std::string page, PagePalette p, Ground g)
{
    const auto head = page.find("</head>");
    if (head != std::string::npos)
        page.insert(head, pagePaletteStyle(p, g));
    return page;
}

} // namespace marlune::tide
