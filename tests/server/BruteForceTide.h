#pragma once

// A second, deliberately plain tide predictor for checking the engine: it sums the constituents
// straight from the constituent tables, scans the year in small steps and bisects every turn.
// It shares nothing with the engine but the tables' meaning.
#include <chrono>
#include <string>
#include <vector>

namespace marlune::tide::test {

/** Speeds, yearly equilibrium arguments and node factors, read with libtcd from a file. */
struct Tables
{
    int firstYear = 0;
    std::vector<std::string> names;
    std::vector<double> speeds; // degrees per hour
    std::vector<std::vector<double>> equilibrium, nodeFactor;

    [[nodiscard]] int indexOf(const std::string &name) const;
};

[[nodiscard]] Tables readTables(const std::string &tcdPath);

struct Wave
{
    int constituent;
    double amplitude;
    double greenwichPhase; // degrees
};

struct Sum
{
    std::vector<Wave> waves;
    double mean = 0;      // added to the sum
    bool squared = false; // knots squared: the speed is the signed square root
    bool current = false;
};

/** A reference station as libtcd stores it, phases moved from its meridian to Greenwich. */
[[nodiscard]] Sum readStation(const std::string &tcdPath, const std::string &name,
                              const Tables &tables);

enum class Turn
{
    High,
    Low,
    MaxFlood,
    MaxEbb,
    MinFlood,
    MinEbb,
    Slack
};

struct Event
{
    Turn turn;
    double t; // seconds since 1970
    double value;
};

/** Highs and lows closer than this (feet) are a stand, listed as no tide. */
inline constexpr double standFeet = 0.03;

/** Drops neighbouring highs and lows, in the order given, that are out of time order or
 *  whose high is less than @p stand above the low, the worst pair first. */
[[nodiscard]] std::vector<Event> withoutStands(std::vector<Event> events, double stand);

/** Every turn (and slack, for currents) of the sum in [from, to), in time order. */
[[nodiscard]] std::vector<Event> bruteForceEvents(const Tables &tables, const Sum &sum, double from,
                                                  double to);

} // namespace marlune::tide::test
