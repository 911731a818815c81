// Nodes draw through the Renderer interface only; the backends sit beside them and depend
// on nothing but that interface, the textures and the base library. A backend header
// included from a node directory, or a node header from a backend, brings back the cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path engineRoot() { return fs::path(PQ_FIXTURES).parent_path().parent_path() / "engine"; }

// Every `#include "engine/DIR/FILE"` of one source file, as DIR/FILE.
std::vector<std::string> engineIncludes(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*"engine/([^"]+)")re");
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, include)) out.push_back(m[1]);
    return out;
}

}  // namespace

TEST(LayeringTest, OnlyThePlatformReachesTheBackendsAndTheBackendsReachNoNodes) {
    const fs::path root = engineRoot();
    ASSERT_TRUE(fs::is_directory(root / "backend")) << root;
    const std::vector<std::string> backendMayUse = {"base/", "render/Renderer.h", "render/Texture2D.h", "backend/"};
    int scanned = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::string dir = fs::relative(entry.path(), root).begin()->string();
        ++scanned;
        for (const std::string& inc : engineIncludes(entry.path())) {
            if (dir == "backend") {
                bool allowed = false;
                for (const std::string& prefix : backendMayUse) allowed = allowed || inc.rfind(prefix, 0) == 0;
                EXPECT_TRUE(allowed) << entry.path() << " includes engine/" << inc;
            } else if (dir != "platform") {
                EXPECT_NE(inc.rfind("backend/", 0), 0u) << entry.path() << " includes engine/" << inc;
            }
        }
    }
    EXPECT_GT(scanned, 50);
}
