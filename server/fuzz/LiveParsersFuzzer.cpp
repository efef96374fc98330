// The app's parsers of the public services' answers (NDBC's search feed and observation
// files, CO-OPS' JSON, the place answer) over mutated answers: each must refuse or accept
// without a crash, a sanitizer report or a hang. The first byte picks the parser.
#include "services/RetrieveNearby/NearbyFeedParser.h"
#include "services/RetrieveStationObservation/ObservationParser.h"
#include "services/RetrieveWaterLevel/WaterLevelParser.h"
#include "services/ReverseGeoLocate/Place.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        (void)parseNearbyFeed(bytes, 37.86, -122.49);
        break;
    case 1:
        (void)parseBuoyObservation(bytes, QStringLiteral("46026"));
        break;
    case 2:
        (void)parseWaterLevels(bytes);
        break;
    default:
        (void)parsePlace(bytes);
        break;
    }
    return 0;
}
