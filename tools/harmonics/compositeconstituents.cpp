#include "compositeconstituents.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

struct Composite
{
    const char *name;
    std::vector<std::pair<const char *, int>> parts; // constituent and how many times
    float phaseDeg = 0;                              // added to the argument
};

// Each as a sum whose Doodson numbers are the constituent's own: MA2 (2,0,-1), MB2 (2,0,1),
// MTM (0,3,0,-1), MSQM (0,4,-2), M(KS)2 (2,0,1,0,0,-1), alpha2 (2,0,-1,0,0,1) half a turn on.
// Sources abroad list M(KS)2 between M2 and MKS2 by speed, so it is not xtide's M2(KS)2.
const Composite kComposites[] = {
    {"MA2", {{"M2", 1}, {"SA", -1}}},
    {"MB2", {{"M2", 1}, {"SA", 1}}},
    {"MTM", {{"MF", 1}, {"MM", 1}}},
    {"MSQM", {{"MF", 1}, {"MSF", 1}}},
    {"M(KS)2", {{"M2", 1}, {"S2", 1}, {"T2", -1}}},
    {"ALPHA2", {{"M2", 1}, {"S2", -1}, {"T2", 1}}, 180},
};

} // namespace

void addCompositeConstituents(ConstituentTable &table)
{
    for (const Composite &c : kComposites) {
        const QString name = QLatin1String(c.name);
        if (table.indexOf(name) >= 0)
            continue;
        double speed = 0;
        std::vector<float> equilibrium(static_cast<std::size_t>(table.years), c.phaseDeg);
        std::vector<float> nodeFactor(static_cast<std::size_t>(table.years), 1.f);
        bool complete = true;
        for (const auto &[part, times] : c.parts) {
            const int k = table.indexOf(QLatin1String(part));
            if (k < 0) {
                complete = false;
                break;
            }
            const auto i = static_cast<std::size_t>(k);
            speed += times * table.speeds[i];
            for (std::size_t y = 0; y < equilibrium.size(); ++y) {
                equilibrium[y] += static_cast<float>(times) * table.equilibriums[i][y];
                nodeFactor[y] *=
                    std::pow(table.nodeFactors[i][y], static_cast<float>(std::abs(times)));
            }
        }
        if (!complete)
            continue;
        for (float &e : equilibrium)
            e = std::fmod(std::fmod(e, 360.f) + 360.f, 360.f);
        table.names.push_back(name);
        table.speeds.push_back(speed);
        table.equilibriums.push_back(std::move(equilibrium));
        table.nodeFactors.push_back(std::move(nodeFactor));
    }
}
