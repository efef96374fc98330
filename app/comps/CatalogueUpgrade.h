#pragma once

#include <functional>

/** What DBHelper::upgradeCatalogue() did: a fresh copy of a newer shipped catalogue. */
struct CatalogueUpgrade
{
    /** Stations in the new copy. */
    int stations = 0;
    /** Favourites carried over by name. */
    int kept = 0;
    /** Favourites whose station the new catalogue lacks. */
    int lost = 0;
};

/** Told after each step of an upgrade, by the step's name (tests stop there). */
using CatalogueUpgradeStep = std::function<void(const char *step)>;
