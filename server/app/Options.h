#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlune::tide {

struct Options
{
    std::string host = "127.0.0.1";
    int port = 8642;
    std::string harmonics;
    std::string tiles; // empty: the build's basemap
    int threads = 16;
};

/**
 * Parses `[--listen HOST:PORT] [--harmonics FILE] [--tiles FILE] [--threads N]`; sets `error`
 * on failure.
 */
[[nodiscard]] std::optional<Options> parseOptions(const std::vector<std::string_view> &args,
                                                  std::string defaultHarmonics, std::string &error);

} // namespace marlune::tide
