#pragma once

#include <string>

namespace marlune::tide {

/** The 60-pixel strip the app shows along the bottom of its screens. */
[[nodiscard]] std::string bannerPage();

} // namespace marlune::tide
