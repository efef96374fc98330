#include "app/DataFiles.h"

#include <cstdlib>

namespace marlune::tide {

std::filesystem::path dataDirectory()
{
    if (const char *dir = std::getenv("MARLUNE_DATA_DIR"); dir && *dir)
        return dir;
    // The program's real path, through any symbolic link it was started by; without
    // /proc mounted, the working directory stands in for the program's.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path bin =
        error ? std::filesystem::current_path() : program.parent_path();
    return (bin / ".." / "share" / "marlune").lexically_normal();
}

std::filesystem::path dataFile(std::string_view name)
{
    return dataDirectory() / name;
}

} // namespace marlune::tide
