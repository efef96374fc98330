#pragma once

#include "harmonics/Harmonics.h"
#include "http/Http.h"

#include <chrono>
#include <functional>

namespace marlune::tide {

/** The server's answers, as plain functions of the request: no sockets involved. */
class Service final
{
public:
    using Now = std::function<std::chrono::sys_seconds()>;

    /**
     * `now` places the graph's present-moment line; the system clock by default. Links start
     * with `publicUrl` ("https://tides.example.org"); without it they are relative to the
     * request, so no request header ever shapes an answer.
     */
    explicit Service(const Harmonics &h, Now now = {}, std::string publicUrl = {});

    [[nodiscard]] Response handle(const Request &r) const;

private:
    [[nodiscard]] Response predictions(std::string_view query) const;
    [[nodiscard]] Response graph(std::string_view query) const;

    const Harmonics &h_;
    Now now_;
    std::string publicUrl_;
};

} // namespace marlune::tide
