// The executable's own path comes from /proc/self/exe, so neither the working directory nor
// argv[0] matters.
#include "game/app/DataDirs.h"

#include <filesystem>
#include <system_error>

namespace game {

std::string installedDataDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    std::filesystem::path share = exe.parent_path().parent_path() / "share" / "pebblequest";
    if (!std::filesystem::is_directory(share, ec)) return {};
    return share.string() + "/";
}

std::vector<std::string> defaultSearchPaths() {
    std::string installed = installedDataDir();
    if (!installed.empty()) return {installed};
    return {PQ_DEFAULT_ASSET_DIR, PQ_DEFAULT_DATA_DIR};
}

}  // namespace game
