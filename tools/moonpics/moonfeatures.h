#pragma once

#include <span>

// A dark basalt plain, as one or more round patches; positions in selenographic degrees.
struct Mare
{
    const char *name;
    double lat, lon;
    double radiusDeg;
    double darkness; // 1 = the darkest maria
};

enum class CraterKind
{
    Plain,     // relief only
    DarkFloor, // lava-flooded floor (Plato, Grimaldi)
    Rayed,     // young and bright, with a ray system (Tycho, Copernicus)
};

struct Crater
{
    const char *name;
    double lat, lon;
    double diameterKm;
    CraterKind kind;
    int rays; // number of rays for a rayed crater
    double rayLengthDeg;
};

std::span<const Mare> maria();
std::span<const Crater> namedCraters();
