#pragma once

#include "http/Forecast.h"

#include <string>
#include <string_view>

namespace marlune::tide {

/**
 * The prediction feed: a root element whose direct children are one `item` per event,
 * each with pubDate, title, description, link, guid, georss:point, station, date, time,
 * pred and highlow. Links start with `origin` ("https://host", or empty for relative links).
 */
[[nodiscard]] std::string feedXml(const Forecast &f, std::string_view origin);

} // namespace marlune::tide
