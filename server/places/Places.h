#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace marlune::tide {

/** One populated place: GeoNames' name, its first-level region and its country. */
struct PlaceName
{
    double lat = 0;
    double lon = 0;
    std::string name;
    std::string region; // empty where the region has no name in the table
    std::string country;
};

struct NearestPlace
{
    const PlaceName *place = nullptr;
    double distanceKm = 0;
};

/** Every place of the shipped table, found by nearness through a grid of one-degree cells. */
class Places final
{
public:
    /** Places farther than this are not "near" anything. */
    static constexpr double maxDistanceKm = 100;

    Places() = default;
    /** Reads the tab-separated table (tools/places); throws std::runtime_error when unreadable. */
    explicit Places(const std::string &path);
    /** From lines already read (tests). */
    explicit Places(std::vector<PlaceName> places);

    /** The nearest place within maxDistanceKm, great-circle distance on the mean sphere. */
    [[nodiscard]] std::optional<NearestPlace> nearest(double lat, double lon) const;
    [[nodiscard]] std::size_t size() const { return places_.size(); }

private:
    void index();
    [[nodiscard]] static long cell(int latCell, int lonCell);

    std::vector<PlaceName> places_;
    std::unordered_map<long, std::vector<std::size_t>> cells_;
};

} // namespace marlune::tide
