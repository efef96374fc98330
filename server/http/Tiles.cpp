#include "http/Tiles.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace marlune::tide {

namespace {

constexpr std::string_view prefix = "/tiles/";
constexpr std::string_view suffix = ".pbf";
// The basemap changes only with the server's own files: a month, and the ETag after that.
constexpr std::string_view tileCache = "public, max-age=2592000";

Response plain(int status, std::string message)
{
    Response r{status, "text/plain; charset=utf-8", std::move(message) + "\n", {}};
    r.headers.emplace_back("Cache-Control", "no-store");
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

/** A decimal number of at most 9 digits, without sign or padding. */
std::optional<int> number(std::string_view s)
{
    if (s.empty() || s.size() > 9 || s.front() < '0' || s.front() > '9' ||
        (s.size() > 1 && s.front() == '0'))
        return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

/** "z/x/y" into its three numbers. */
std::optional<TileId> parse(std::string_view zxy)
{
    const auto a = zxy.find('/');
    const auto b = a == std::string_view::npos ? a : zxy.find('/', a + 1);
    if (b == std::string_view::npos || zxy.find('/', b + 1) != std::string_view::npos)
        return std::nullopt;
    const auto z = number(zxy.substr(0, a));
    const auto x = number(zxy.substr(a + 1, b - a - 1));
    const auto y = number(zxy.substr(b + 1));
    if (!z || !x || !y)
        return std::nullopt;
    return TileId{*z, *x, *y};
}

/** FNV-1a: tiles are small, and a strong validator needs only to change with the bytes. */
std::string etag(std::string_view bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(h));
    return text;
}

bool gzipped(std::string_view bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
           static_cast<unsigned char>(bytes[1]) == 0x8b;
}

} // namespace

Response tileResponse(std::string_view path, const MbTiles *tiles)
{
    if (!tiles)
        return plain(404, "this server has no basemap tiles");
    const bool shaped = path.size() > prefix.size() + suffix.size() &&
                        path.substr(0, prefix.size()) == prefix &&
                        path.substr(path.size() - suffix.size()) == suffix;
    const auto id =
        shaped ? parse(path.substr(prefix.size(), path.size() - prefix.size() - suffix.size()))
               : std::nullopt;
    if (!id)
        return plain(400, "tile address must be /tiles/{z}/{x}/{y}.pbf");
    if (id->z < tiles->minZoom() || id->z > tiles->maxZoom())
        return plain(400, "zoom must be from " + std::to_string(tiles->minZoom()) + " to " +
                              std::to_string(tiles->maxZoom()));
    const int side = 1 << id->z;
    if (id->x >= side || id->y >= side)
        return plain(400, "x and y must be below " + std::to_string(side) + " at zoom " +
                              std::to_string(id->z));

    auto bytes = tiles->tile(*id);
    if (!bytes || bytes->empty()) {
        // Open water: nothing to draw, and that will not change either.
        Response r{204, "application/vnd.mapbox-vector-tile", {}, {}};
        r.headers.emplace_back("Cache-Control", tileCache);
        r.headers.emplace_back("Access-Control-Allow-Origin", "*");
        return r;
    }
    Response r{200, "application/vnd.mapbox-vector-tile", std::move(*bytes), {}};
    if (gzipped(r.body))
        r.headers.emplace_back("Content-Encoding", "gzip");
    r.headers.emplace_back("ETag", etag(r.body));
    r.headers.emplace_back("Cache-Control", tileCache);
    // The app's map page is not served from here, and reads tiles with fetch().
    r.headers.emplace_back("Access-Control-Allow-Origin", "*");
    return r;
}

} // namespace marlune::tide
