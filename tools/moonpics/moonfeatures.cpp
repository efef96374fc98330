/*
 * Holds the fixed tables of dark plains and named craters from which the moon is drawn, and hands
 * them out as read-only spans. Nothing is computed here: the code that builds the surface walks
 * the rows in order and turns degrees and kilometres into positions and radii on a unit sphere.
 * Latitudes count positive to the north and longitudes positive to the east.
 */
#include "moonfeatures.h"

// Centres and sizes after the IAU gazetteer, rounded; the large irregular maria are several
// overlapping patches so their outlines are not circles.
namespace {

// In mareCover darkness sets a patch's extent as well as its weight, since overlapping patches are
// summed and then cut at a threshold. Before noise, a lone patch of darkness 1.0 is half covered
// at about 0.78 of its radius, one of 0.7 at about 0.54. Lowering a value therefore also pulls the
// shore inward.
const Mare kMaria[] = {
    {"Imbrium", 34.0, -16.0, 20.0, 1.0},
    {"Imbrium east", 26.0, -5.0, 8.0, 0.9},
    {"Imbrium west", 38.0, -28.0, 9.0, 0.9},
    {"Sinus Iridum", 44.5, -31.5, 4.5, 0.85},
    {"Serenitatis", 28.0, 17.5, 12.0, 0.9},
    {"Tranquillitatis", 8.5, 31.4, 12.0, 1.0},
    {"Tranquillitatis north", 16.0, 26.0, 6.0, 1.0},
    {"Tranquillitatis south-east", 3.0, 38.0, 6.0, 0.95},
    {"Crisium", 17.0, 59.1, 9.5, 1.0},
    {"Fecunditatis", -7.8, 51.3, 10.0, 0.9},
    {"Fecunditatis south", -14.0, 51.0, 5.0, 0.85},
    {"Nectaris", -15.2, 35.5, 5.5, 0.85},
    {"Nubium", -21.3, -16.6, 11.0, 0.8},
    {"Cognitum", -10.0, -23.0, 5.5, 0.8},
    {"Humorum", -24.4, -38.6, 6.0, 0.9},
    {"Insularum", 7.5, -30.9, 7.0, 0.75},
    {"Procellarum north", 33.0, -55.0, 11.0, 0.9},
    {"Procellarum centre", 18.0, -57.0, 14.0, 0.95},
    {"Procellarum south", 0.0, -52.0, 10.0, 0.9},
    {"Procellarum south-west", -10.0, -45.0, 6.0, 0.8},
    {"Procellarum limb", 10.0, -70.0, 7.0, 0.85},
    {"Frigoris west", 57.0, -30.0, 5.0, 0.75},
    {"Frigoris centre", 56.0, 0.0, 5.0, 0.75},
    {"Frigoris east", 57.0, 25.0, 4.5, 0.7},
    {"Vaporum", 13.3, 3.6, 4.0, 0.85},
    {"Sinus Medii", 2.4, 1.7, 3.0, 0.75},
    {"Sinus Aestuum", 10.9, -8.8, 3.5, 0.85},
    {"Lacus Somniorum", 38.0, 29.0, 4.5, 0.7},
    {"Mare Spumans", 1.1, 65.1, 2.5, 0.8},
    {"Mare Undarum", 6.8, 68.4, 3.0, 0.8},
    {"Mare Marginis", 13.3, 86.1, 4.0, 0.75},
    {"Mare Smythii", -1.3, 87.5, 5.0, 0.8},
    {"Mare Vaporum north", 20.0, 8.0, 3.0, 0.7},
};

// Row order and ray counts matter: the crater builders draw random numbers while walking the rows,
// so moving a rayed row or changing its count can alter craters generated after it. A Rayed row
// with rays needs a length above zero, because the length becomes a divisor; the other kinds leave
// both at 0.
const Crater kCraters[] = {
    {"Tycho", -43.3, -11.2, 85, CraterKind::Rayed, 16, 50.0},
    {"Copernicus", 9.6, -20.1, 93, CraterKind::Rayed, 22, 22.0},
    {"Kepler", 8.1, -38.0, 31, CraterKind::Rayed, 14, 12.0},
    {"Aristarchus", 23.7, -47.4, 40, CraterKind::Rayed, 10, 8.0},
    {"Proclus", 16.1, 46.8, 28, CraterKind::Rayed, 8, 9.0},
    {"Plato", 51.6, -9.4, 101, CraterKind::DarkFloor, 0, 0},
    {"Grimaldi", -5.2, -68.6, 172, CraterKind::DarkFloor, 0, 0},
    {"Clavius", -58.4, -14.4, 231, CraterKind::Plain, 0, 0},
    {"Maginus", -50.0, -6.2, 163, CraterKind::Plain, 0, 0},
    {"Longomontanus", -49.6, -21.7, 157, CraterKind::Plain, 0, 0},
    {"Ptolemaeus", -9.3, -1.9, 153, CraterKind::Plain, 0, 0},
    {"Alphonsus", -13.4, -3.2, 108, CraterKind::Plain, 0, 0},
    {"Arzachel", -18.2, -1.9, 96, CraterKind::Plain, 0, 0},
    {"Walter", -33.0, 0.7, 132, CraterKind::Plain, 0, 0},
    {"Theophilus", -11.4, 26.4, 100, CraterKind::Plain, 0, 0},
    {"Cyrillus", -13.2, 24.0, 98, CraterKind::Plain, 0, 0},
    {"Catharina", -18.0, 23.4, 100, CraterKind::Plain, 0, 0},
    {"Langrenus", -8.9, 61.1, 132, CraterKind::Plain, 0, 0},
    {"Petavius", -25.1, 60.4, 177, CraterKind::Plain, 0, 0},
    {"Eratosthenes", 14.5, -11.3, 58, CraterKind::Plain, 0, 0},
    {"Archimedes", 29.7, -4.0, 81, CraterKind::Plain, 0, 0},
    {"Schickard", -44.4, -55.3, 206, CraterKind::Plain, 0, 0},
    {"Posidonius", 31.9, 29.9, 95, CraterKind::Plain, 0, 0},
    {"Aristoteles", 50.2, 17.4, 87, CraterKind::Plain, 0, 0},
    {"Stoefler", -41.1, 6.0, 126, CraterKind::Plain, 0, 0},
    {"Maurolycus", -41.8, 14.0, 114, CraterKind::Plain, 0, 0},
    {"Janssen", -44.9, 40.3, 190, CraterKind::Plain, 0, 0},
    {"Furnerius", -36.0, 60.6, 135, CraterKind::Plain, 0, 0},
    {"Gassendi", -17.6, -40.1, 110, CraterKind::Plain, 0, 0},
    {"Bullialdus", -20.7, -22.2, 61, CraterKind::Plain, 0, 0},
    {"Hipparchus", -5.1, 5.2, 138, CraterKind::Plain, 0, 0},
    {"Albategnius", -11.2, 4.0, 114, CraterKind::Plain, 0, 0},
    {"Endymion", 53.6, 56.5, 123, CraterKind::DarkFloor, 0, 0},
    {"Byrgius", -24.7, -65.3, 87, CraterKind::Plain, 0, 0},
    {"Menelaus", 16.3, 16.0, 26, CraterKind::Rayed, 4, 6.0},
    {"Anaxagoras", 73.4, -10.1, 50, CraterKind::Rayed, 8, 10.0},
    {"Stevinus", -32.5, 54.2, 74, CraterKind::Rayed, 6, 6.0},
};

} // namespace

// The span points straight at the static table, so it stays valid for the whole run and callers
// must not expect a copy of their own.
std::span<const Mare> maria()
{
    return kMaria;
}
std::span<const Crater> namedCraters()
{
    // The length comes from the array itself, so a new row needs no count changed elsewhere.
    return kCraters;
}
