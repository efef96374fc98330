#pragma once

#include "harmonics/Harmonics.h"
#include "http/Http.h"
#include "http/Snapshot.h"
#include "places/Places.h"
#include "tiles/MbTiles.h"

#include <chrono>
#include <functional>
#include <memory>

namespace marlune::tide {

/** The server's answers, as plain functions of the request: no sockets involved. */
class Service final
{
public:
    using Now = std::function<std::chrono::sys_seconds()>;

    /**
     * `now` places the graph's present-moment line; the system clock by default. Links start
     * with `publicUrl` ("https://tides.example.org"); without it they are relative to the
     * request, so no request header ever shapes an answer. `tiles` is the basemap; without
     * it /tiles answers 404. `places` answers /api/v1/place; without it that answers 503.
     */
    explicit Service(const Harmonics &h, Now now = {}, std::string publicUrl = {},
                     const MbTiles *tiles = nullptr, const Places *places = nullptr);

    [[nodiscard]] Response handle(const Request &r) const;

private:
    [[nodiscard]] Response predictions(std::string_view query) const;
    [[nodiscard]] Response graph(std::string_view query) const;
    [[nodiscard]] Response now(std::string_view query) const;
    [[nodiscard]] Response moon(std::string_view query) const;
    [[nodiscard]] Response snapshot(std::string_view query) const;
    [[nodiscard]] Response table(std::string_view query) const;
    [[nodiscard]] Response exportCsvFile(std::string_view query) const;
    [[nodiscard]] Response exportIcsFile(std::string_view query) const;

    const Harmonics &h_;
    Now now_;
    std::string publicUrl_;
    const MbTiles *tiles_;
    const Places *places_;
    // Snapshots of the same day share their stations' tides and fixed text.
    std::unique_ptr<Snapshots> snapshots_;
};

} // namespace marlune::tide
