// Linked into programs that read the shipped data but do not lie in bin/ beside it (tests,
// benchmarks): before main, they are pointed at the build's share/marlune, unless the
// environment already names a data directory.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool kDataDirectoryNamed = [] {
    if (qEnvironmentVariableIsEmpty("MARLUNE_DATA_DIR"))
        qputenv("MARLUNE_DATA_DIR", QByteArray(MARLUNE_BUILD_SHARE_DIR));
    return true;
}();

} // namespace
