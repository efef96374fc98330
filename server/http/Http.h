#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlune::tide {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/** A request as it came off the wire, before any decoding. */
struct Request
{
    std::string method = "GET";
    std::string target; // path and raw query, e.g. "/health" or "/getmarlune.php?st=..."
    HeaderList headers; // as received; names in any case

    /** The first header of that name (ASCII case-insensitive); empty when absent. */
    [[nodiscard]] std::string_view header(std::string_view name) const
    {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        const auto same = [name, lower](const auto &h) {
            return std::equal(h.first.begin(), h.first.end(), name.begin(), name.end(),
                              [lower](char a, char b) { return lower(a) == lower(b); });
        };
        const auto it = std::find_if(headers.begin(), headers.end(), same);
        return it == headers.end() ? std::string_view{} : std::string_view(it->second);
    }
};

/** The body is bytes (binary-safe); `headers` come on top of Content-Type. */
struct Response
{
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    HeaderList headers;
};

} // namespace marlune::tide
