#pragma once

#include <filesystem>
#include <string_view>

namespace marlune::tide {

/**
 * Where the shipped data lies: $MARLUNE_DATA_DIR when set, otherwise share/marlune
 * beside the program's own directory (<exe dir>/../share/marlune). The build tree
 * has the installed layout, so one rule serves both.
 */
[[nodiscard]] std::filesystem::path dataDirectory();

/** The shipped data file @p name in dataDirectory(). */
[[nodiscard]] std::filesystem::path dataFile(std::string_view name);

} // namespace marlune::tide
