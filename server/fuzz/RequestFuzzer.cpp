// Feeds arbitrary bytes to the request handler: the first byte picks a route, the rest is
// the raw query (or, for route 0, the whole target). Every answer must be a sane status.
#include "harmonics/Harmonics.h"
#include "http/Service.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace marlune::tide;

namespace {

const Service &service()
{
    static const Harmonics h = loadHarmonics(MARLUNE_HARMONICS_FILE);
    static const Service s(h);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static constexpr std::array<const char *, 8> routes{"",
                                                        "/getmarlune.php?",
                                                        "/gettidegraph.php?",
                                                        "/banner?",
                                                        "/api/v1/now?",
                                                        "/gettidetable.php?",
                                                        "/export.csv?",
                                                        "/export.ics?"};
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const Request r{"GET", routes[data[0] % routes.size()] + rest, {{"Host", "127.0.0.1"}}};
    const Response res = service().handle(r);
    if (res.status != 200 && res.status != 400 && res.status != 404 && res.status != 405)
        std::abort();
    return 0;
}
