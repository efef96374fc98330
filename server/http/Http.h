#pragma once

#include <string>
#include <utility>
#include <vector>

namespace marlune::tide {

/** A request as it came off the wire, before any decoding. */
struct Request
{
    std::string method = "GET";
    std::string target; // path and raw query, e.g. "/health" or "/getmarlune.php?st=..."
    std::string host;   // the Host header, for absolute links
};

struct Response
{
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

} // namespace marlune::tide
