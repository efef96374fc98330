/*
 * Loads a table of places and answers which one lies nearest to a point. Both constructors fill
 * places_ and then call index(), which files each place's position under the one-degree cell it
 * falls in. A search visits the cells around the point and measures the true distance to the
 * places in them, so the grid narrows the work but does not decide the answer. The search changes
 * nothing in the object.
 */
#include "places/Places.h"

#include "files/DataFile.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace marlune::tide {

namespace {

constexpr double earthRadiusKm = 6371.0088; // the mean radius (IUGG)
constexpr double degree = std::numbers::pi / 180;

double haversineKm(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = (lat2 - lat1) * degree;
    const double dLon = (lon2 - lon1) * degree;
    const double a =
        std::sin(dLat / 2) * std::sin(dLat / 2) +
        std::cos(lat1 * degree) * std::cos(lat2 * degree) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, and
    // asin would then give NaN.
    return 2 * earthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

int latCellOf(double lat)
{
    return static_cast<int>(std::floor(lat));
}

int lonCellOf(double lon)
{
    const int c = static_cast<int>(std::floor(lon));
    // Wraps the column into -180 to 179, so cells meet across the date line: 180 becomes -180, and
    // -181 becomes 179. The second % is needed because C++ keeps the sign of a negative remainder.
    return ((c + 180) % 360 + 360) % 360 - 180;
}

std::vector<std::string> split(const std::string &line)
{
    // Starts with one field, and each tab opens another, so empty fields count and a line ending
    // in a tab has an empty last field.
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

Places::Places(const std::string &path)
{
    // A regular file within bounds: a device or a pipe in its place cannot hold the start.
    std::istringstream in(readDataFile(path, "cannot read the place names", 256u << 20));
    std::string line;
    std::size_t number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the error names the line as an editor shows it.
        ++number;
        if (line.empty() || line.front() == '#')
            continue;
        const auto f = split(line);
        char *end = nullptr;
        PlaceName p;
        bool ok = f.size() == 5;
        if (ok) {
            p.lat = std::strtod(f[0].c_str(), &end);
            ok = *end == '\0';
            p.lon = std::strtod(f[1].c_str(), &end);
            // A NaN fails both range comparisons and is refused here. The name must not be empty,
            // but region and country may be.
            ok = ok && *end == '\0' && std::abs(p.lat) <= 90 && std::abs(p.lon) <= 180 &&
                 !f[2].empty();
        }
        if (!ok)
            throw std::runtime_error(path + ":" + std::to_string(number) + ": not a place line");
        p.name = f[2];
        p.region = f[3];
        p.country = f[4];
        places_.push_back(std::move(p));
    }
    index();
}

Places::Places(std::vector<PlaceName> places) : places_(std::move(places))
{
    index();
}

long Places::cell(int latCell, int lonCell)
{
    // One key per cell, as a column is always below 360 after the shift: latitude cell 40 and
    // longitude cell -74 give 130 * 360 + 106 = 46906.
    return static_cast<long>(latCell + 90) * 360 + (lonCell + 180);
}

void Places::index()
{
    for (std::size_t i = 0; i < places_.size(); ++i)
        cells_[cell(latCellOf(places_[i].lat), lonCellOf(places_[i].lon))].push_back(i);
}

std::optional<NearestPlace> Places::nearest(double lat, double lon) const
{
    // Every cell that a circle of maxDistanceKm around the point touches.
    const double latSpan = maxDistanceKm / (earthRadiusKm * degree);
    // A degree of longitude shrinks toward the poles, so the width is taken at the edge of the
    // circle nearer the pole. At latitude 60 the span of about 0.9 degrees north and south becomes
    // about 1.85 east and west.
    const double coslat = std::cos(std::min(89.0, std::abs(lat) + latSpan) * degree);
    const double lonSpan = std::min(180.0, latSpan / std::max(coslat, 1e-6));
    std::optional<NearestPlace> best;
    // One column more than the rounded-up span, since the point may lie anywhere within its own
    // cell.
    const int lonCells = static_cast<int>(std::ceil(lonSpan)) + 1;
    for (int la = latCellOf(lat - latSpan); la <= latCellOf(std::min(89.999, lat + latSpan));
         ++la) {
        for (int dl = -std::min(lonCells, 180); dl <= std::min(lonCells, 179); ++dl) {
            const auto found = cells_.find(cell(la, lonCellOf(lon + dl)));
            if (found == cells_.end())
                continue;
            for (const std::size_t i : found->second) {
                const PlaceName &p = places_[i];
                const double d = haversineKm(lat, lon, p.lat, p.lon);
                // The corners of the searched cells reach beyond the circle, so the limit is
                // checked again. The answer points into places_ and is valid just as long as that
                // element is.
                if (d <= maxDistanceKm && (!best || d < best->distanceKm))
                    best = NearestPlace{&p, d};
            }
        }
    }
    return best;
}

} // namespace marlune::tide
