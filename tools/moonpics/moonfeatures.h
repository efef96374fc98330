#pragma once

#include <span>

// A dark basalt plain as an ellipse on the surface; positions and sizes in selenographic degrees.
// The outline is frayed by noise when drawn, so no mare comes out as a clean ellipse.
struct Mare
{
    const char *name;
    double lat, lon;
    double eastDeg, northDeg; // semi-axes
    double tiltDeg;           // turn of the east axis toward north
    double darkness;          // 1 = the darkest maria
    double edge;       // width of the fading outline, in fractions of the radius: large = diffuse
    double patchiness; // how much the darkness wanders inside
    double border;     // extra darkness along the rim (Serenitatis has a dark border)
    double wobble;     // spread of the shore's bays and capes, in fractions of the radius
};

// The mountain ring of an impact basin (Apennines, Montes Altai); broken up by noise when drawn.
struct BasinRing
{
    const char *name;
    double lat, lon;
    double radiusDeg;
    double height; // lunar radii, before relief exaggeration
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
std::span<const BasinRing> basinRings();
std::span<const Crater> namedCraters();
