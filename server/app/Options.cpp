#include "app/Options.h"

#include <charconv>

namespace marlune::tide {

namespace {

std::optional<int> number(std::string_view s, int lo, int hi)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || v < lo || v > hi)
        return std::nullopt;
    return v;
}

/** "127.0.0.1:0", "[::1]:8642", "localhost:80". */
bool parseListen(std::string_view s, Options &o)
{
    const auto colon = s.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    std::string_view host = s.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const auto port = number(s.substr(colon + 1), 0, 65535);
    if (!port)
        return false;
    o.host = std::string(host);
    o.port = *port;
    return true;
}

} // namespace

std::optional<Options> parseOptions(const std::vector<std::string_view> &args,
                                    std::string defaultHarmonics, std::string &error)
{
    Options o;
    o.harmonics = std::move(defaultHarmonics);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (i + 1 >= args.size() &&
            (a == "--listen" || a == "--harmonics" || a == "--tiles" || a == "--threads")) {
            error = std::string(a) + " needs a value";
            return std::nullopt;
        }
        if (a == "--listen") {
            if (!parseListen(args[++i], o)) {
                error = "--listen wants HOST:PORT, got " + std::string(args[i]);
                return std::nullopt;
            }
        } else if (a == "--harmonics") {
            o.harmonics = std::string(args[++i]);
        } else if (a == "--tiles") {
            o.tiles = std::string(args[++i]);
        } else if (a == "--threads") {
            const auto n = number(args[++i], 1, 1024);
            if (!n) {
                error = "--threads wants a number from 1 to 1024";
                return std::nullopt;
            }
            o.threads = *n;
        } else {
            error = "unknown argument " + std::string(a) +
                    "; usage: marlune-tided [--listen HOST:PORT] [--harmonics FILE] [--tiles FILE] "
                    "[--threads N]";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace marlune::tide
