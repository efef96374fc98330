#include "moonfeatures.h"

// Centres and sizes after the IAU gazetteer, rounded. The large irregular maria are a few
// ellipses each; Procellarum is diffuse and patchy, Crisium and Humorum sharp-edged.
namespace {

const Mare kMaria[] = {
    // name, lat, lon, east, north, tilt, darkness, edge, patchiness, border, wobble
    {"Procellarum centre", 18.0, -57.0, 13.0, 20.0, -10.0, 0.86, 0.40, 0.35, 0.0, 0.15},
    {"Procellarum north", 38.0, -50.0, 12.0, 8.0, 25.0, 0.80, 0.40, 0.35, 0.0, 0.15},
    {"Procellarum south", -2.0, -47.0, 11.0, 9.0, 10.0, 0.82, 0.40, 0.35, 0.0, 0.15},
    {"Procellarum limb", 6.0, -72.0, 6.0, 14.0, 0.0, 0.78, 0.45, 0.35, 0.0, 0.15},
    {"Procellarum south-west", -12.0, -50.0, 6.0, 5.0, 0.0, 0.62, 0.45, 0.30, 0.0, 0.15},
    {"Sinus Roris", 51.0, -52.0, 10.0, 4.0, 10.0, 0.66, 0.40, 0.30, 0.0, 0.15},
    {"Insularum", 8.0, -29.0, 8.0, 6.0, 0.0, 0.50, 0.50, 0.40, 0.0, 0.15},
    {"Imbrium", 33.5, -16.5, 17.0, 16.5, 0.0, 0.86, 0.08, 0.20, 0.0, 0.05},
    {"Sinus Iridum", 44.5, -31.0, 5.0, 3.6, 15.0, 0.84, 0.12, 0.10, 0.0, 0.04},
    {"Sinus Aestuum", 11.5, -8.5, 4.0, 2.8, 0.0, 0.90, 0.25, 0.20, 0.0, 0.1},
    {"Palus Putredinis", 26.0, 0.5, 4.0, 3.5, 0.0, 0.66, 0.25, 0.20, 0.0, 0.1},
    {"Frigoris west", 58.5, -38.0, 11.0, 3.0, -12.0, 0.58, 0.40, 0.45, 0.0, 0.22},
    {"Frigoris centre", 56.0, -14.0, 12.0, 3.8, 4.0, 0.64, 0.35, 0.40, 0.0, 0.22},
    {"Frigoris east", 55.0, 10.0, 11.0, 2.8, -4.0, 0.60, 0.35, 0.40, 0.0, 0.25},
    {"Frigoris far east", 57.5, 32.0, 8.0, 2.4, 14.0, 0.52, 0.40, 0.40, 0.0, 0.25},
    {"Cognitum", -10.0, -23.0, 6.0, 5.0, 0.0, 0.55, 0.35, 0.30, 0.0, 0.15},
    {"Nubium", -20.0, -16.0, 12.0, 9.5, 10.0, 0.62, 0.30, 0.35, 0.0, 0.15},
    {"Palus Epidemiarum", -32.0, -28.0, 4.5, 2.5, 0.0, 0.55, 0.30, 0.20, 0.0, 0.1},
    {"Humorum", -24.4, -38.6, 6.5, 6.5, 0.0, 0.90, 0.10, 0.12, 0.0, 0.04},
    {"Vaporum", 13.3, 3.6, 4.2, 3.6, 0.0, 0.80, 0.15, 0.15, 0.0, 0.1},
    {"Sinus Medii", 2.4, 1.7, 3.2, 2.4, 0.0, 0.62, 0.25, 0.20, 0.0, 0.1},
    {"Serenitatis", 28.0, 17.5, 10.5, 10.0, 0.0, 0.62, 0.07, 0.12, 0.35, 0.04},
    {"Lacus Somniorum", 37.0, 30.0, 5.0, 3.5, 20.0, 0.58, 0.40, 0.25, 0.0, 0.1},
    {"Lacus Mortis", 45.0, 27.0, 3.0, 2.6, 0.0, 0.60, 0.20, 0.20, 0.0, 0.1},
    {"Tranquillitatis", 8.5, 31.4, 12.5, 9.5, 20.0, 0.98, 0.12, 0.18, 0.0, 0.14},
    {"Tranquillitatis north", 17.0, 25.5, 6.5, 5.0, 0.0, 0.96, 0.12, 0.15, 0.0, 0.14},
    {"Tranquillitatis east", 3.0, 41.0, 6.5, 5.5, 0.0, 0.94, 0.15, 0.15, 0.0, 0.14},
    {"Sinus Asperitatis", -4.0, 26.5, 4.0, 4.0, 0.0, 0.85, 0.20, 0.15, 0.0, 0.1},
    {"Palus Somni", 14.0, 45.0, 4.0, 3.0, 0.0, 0.45, 0.40, 0.20, 0.0, 0.1},
    {"Crisium", 17.0, 59.0, 9.0, 7.2, 0.0, 1.00, 0.06, 0.10, 0.10, 0.035},
    {"Fecunditatis", -7.5, 51.5, 9.0, 12.0, -12.0, 0.80, 0.15, 0.22, 0.0, 0.14},
    {"Fecunditatis south", -15.0, 50.0, 4.0, 4.0, 0.0, 0.74, 0.20, 0.20, 0.0, 0.14},
    {"Nectaris", -15.2, 35.0, 4.8, 5.5, 0.0, 0.86, 0.12, 0.12, 0.0, 0.05},
    {"Spumans", 1.1, 65.1, 2.5, 2.0, 0.0, 0.86, 0.15, 0.10, 0.0, 0.1},
    {"Undarum", 6.8, 68.4, 3.2, 2.5, 0.0, 0.84, 0.15, 0.10, 0.0, 0.1},
    {"Anguis", 22.5, 67.5, 1.8, 1.4, 0.0, 0.80, 0.20, 0.10, 0.0, 0.1},
    {"Marginis", 13.3, 86.1, 4.0, 5.0, 0.0, 0.76, 0.20, 0.20, 0.0, 0.1},
    {"Smythii", -1.3, 87.5, 5.0, 5.0, 0.0, 0.80, 0.15, 0.15, 0.0, 0.1},
    {"Humboldtianum", 57.0, 81.0, 4.0, 4.0, 0.0, 0.70, 0.20, 0.20, 0.0, 0.1},
    {"Australe", -46.0, 88.0, 8.0, 7.0, 0.0, 0.56, 0.45, 0.45, 0.0, 0.15},
};

const BasinRing kRings[] = {
    {"Imbrium (Apennines, Carpathians, Alps)", 34.0, -17.0, 19.0, 0.0022},
    {"Serenitatis (Haemus, Caucasus)", 28.0, 17.5, 12.0, 0.0016},
    {"Crisium", 17.0, 59.0, 10.0, 0.0014},
    {"Nectaris (Altai)", -15.2, 35.0, 12.5, 0.0012},
    {"Humorum", -24.4, -38.6, 8.0, 0.0010},
};

const Crater kCraters[] = {
    {"Tycho", -43.3, -11.2, 85, CraterKind::Rayed, 14, 48.0},
    {"Copernicus", 9.6, -20.1, 93, CraterKind::Rayed, 14, 11.0},
    {"Kepler", 8.1, -38.0, 31, CraterKind::Rayed, 18, 8.0},
    {"Aristarchus", 23.7, -47.4, 40, CraterKind::Rayed, 10, 5.0},
    {"Proclus", 16.1, 46.8, 28, CraterKind::Rayed, 7, 8.0},
    {"Menelaus", 16.3, 16.0, 26, CraterKind::Rayed, 4, 5.0},
    {"Anaxagoras", 73.4, -10.1, 50, CraterKind::Rayed, 10, 8.0},
    {"Stevinus", -32.5, 54.2, 74, CraterKind::Rayed, 8, 5.0},
    {"Furnerius A", -33.5, 59.0, 11, CraterKind::Rayed, 8, 6.0},
    {"Byrgius A", -24.5, -63.7, 19, CraterKind::Rayed, 8, 6.0},
    {"Olbers A", 8.1, -77.6, 43, CraterKind::Rayed, 10, 7.0},
    {"Plato", 51.6, -9.4, 101, CraterKind::DarkFloor, 0, 0},
    {"Grimaldi", -5.2, -68.6, 172, CraterKind::DarkFloor, 0, 0},
    {"Riccioli", -3.0, -74.3, 139, CraterKind::DarkFloor, 0, 0},
    {"Endymion", 53.6, 56.5, 123, CraterKind::DarkFloor, 0, 0},
    {"Billy", -13.8, -50.1, 45, CraterKind::DarkFloor, 0, 0},
    {"Cruger", -16.7, -66.8, 45, CraterKind::DarkFloor, 0, 0},
    {"Clavius", -58.4, -14.4, 231, CraterKind::Plain, 0, 0},
    {"Maginus", -50.0, -6.2, 163, CraterKind::Plain, 0, 0},
    {"Longomontanus", -49.6, -21.7, 157, CraterKind::Plain, 0, 0},
    {"Moretus", -70.6, -5.5, 114, CraterKind::Plain, 0, 0},
    {"Blancanus", -63.8, -21.4, 117, CraterKind::Plain, 0, 0},
    {"Scheiner", -60.5, -27.8, 110, CraterKind::Plain, 0, 0},
    {"Wilhelm", -43.1, -20.8, 107, CraterKind::Plain, 0, 0},
    {"Bailly", -66.5, -69.1, 301, CraterKind::Plain, 0, 0},
    {"Schiller", -51.8, -39.0, 180, CraterKind::Plain, 0, 0},
    {"Pitatus", -29.9, -13.5, 106, CraterKind::Plain, 0, 0},
    {"Deslandres", -32.5, -5.2, 256, CraterKind::Plain, 0, 0},
    {"Purbach", -25.5, -2.0, 118, CraterKind::Plain, 0, 0},
    {"Regiomontanus", -28.4, 0.6, 126, CraterKind::Plain, 0, 0},
    {"Ptolemaeus", -9.3, -1.9, 153, CraterKind::Plain, 0, 0},
    {"Alphonsus", -13.4, -3.2, 108, CraterKind::Plain, 0, 0},
    {"Arzachel", -18.2, -1.9, 96, CraterKind::Plain, 0, 0},
    {"Walter", -33.0, 0.7, 132, CraterKind::Plain, 0, 0},
    {"Werner", -28.0, 3.3, 70, CraterKind::Plain, 0, 0},
    {"Stoefler", -41.1, 6.0, 126, CraterKind::Plain, 0, 0},
    {"Maurolycus", -41.8, 14.0, 114, CraterKind::Plain, 0, 0},
    {"Piccolomini", -29.7, 32.2, 88, CraterKind::Plain, 0, 0},
    {"Janssen", -44.9, 40.3, 190, CraterKind::Plain, 0, 0},
    {"Theophilus", -11.4, 26.4, 100, CraterKind::Plain, 0, 0},
    {"Cyrillus", -13.2, 24.0, 98, CraterKind::Plain, 0, 0},
    {"Catharina", -18.0, 23.4, 100, CraterKind::Plain, 0, 0},
    {"Langrenus", -8.9, 61.1, 132, CraterKind::Plain, 0, 0},
    {"Petavius", -25.1, 60.4, 177, CraterKind::Plain, 0, 0},
    {"Furnerius", -36.0, 60.6, 135, CraterKind::Plain, 0, 0},
    {"Hipparchus", -5.1, 5.2, 138, CraterKind::Plain, 0, 0},
    {"Albategnius", -11.2, 4.0, 114, CraterKind::Plain, 0, 0},
    {"Gassendi", -17.6, -40.1, 110, CraterKind::Plain, 0, 0},
    {"Bullialdus", -20.7, -22.2, 61, CraterKind::Plain, 0, 0},
    {"Schickard", -44.4, -55.3, 206, CraterKind::Plain, 0, 0},
    {"Byrgius", -24.7, -65.3, 87, CraterKind::Plain, 0, 0},
    {"Eratosthenes", 14.5, -11.3, 58, CraterKind::Plain, 0, 0},
    {"Archimedes", 29.7, -4.0, 81, CraterKind::Plain, 0, 0},
    {"Aristillus", 33.9, 1.2, 55, CraterKind::Plain, 0, 0},
    {"Posidonius", 31.9, 29.9, 95, CraterKind::Plain, 0, 0},
    {"Aristoteles", 50.2, 17.4, 87, CraterKind::Plain, 0, 0},
    {"Eudoxus", 44.3, 16.3, 67, CraterKind::Plain, 0, 0},
    {"Atlas", 46.7, 44.4, 87, CraterKind::Plain, 0, 0},
    {"Hercules", 46.7, 39.1, 69, CraterKind::Plain, 0, 0},
    {"Cleomedes", 27.7, 56.0, 125, CraterKind::Plain, 0, 0},
    {"Geminus", 34.5, 56.7, 86, CraterKind::Plain, 0, 0},
    {"Pythagoras", 63.5, -63.0, 142, CraterKind::Plain, 0, 0},
};

} // namespace

std::span<const Mare> maria()
{
    return kMaria;
}
std::span<const BasinRing> basinRings()
{
    return kRings;
}
std::span<const Crater> namedCraters()
{
    return kCraters;
}
