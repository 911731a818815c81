// File-system side of the generator: directory creation and plain file writes.
#include "tools/assetgen/AssetSink.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

namespace fs = std::filesystem;

// Joins the name to outDir_ and makes the missing parent folders; ones that already exist are no
// error. An empty result means failure, already logged, and callers must test for it before
// writing.
std::string AssetSink::prepare(const std::string& name) {
    fs::path p = fs::path(outDir_) / name;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec) {
        engine::log("assetgen: cannot create the directory for %s: %s", name.c_str(),
                    ec.message().c_str());
        return {};
    }
    return p.string();
}

// Every writer below returns through here once, so a name lands in written_ or adds one to
// failures_, never both.
bool AssetSink::finish(const std::string& name, bool good) {
    if (good) {
        written_.push_back(name);
    } else {
        ++failures_;
    }
    return good;
}

bool AssetSink::png(const std::string& name, const Canvas& canvas) {
    if (!canvas.ok()) {
        engine::log("assetgen: drawing %s failed inside cairo", name.c_str());
        return finish(name, false);
    }
    std::string path = prepare(name);
    // The && keeps an empty path from reaching writePng.
    return finish(name, !path.empty() && canvas.writePng(path));
}

bool AssetSink::jpeg(const std::string& name, const Canvas& canvas) {
    std::string path = prepare(name);
    return finish(name, !path.empty() && canvas.ok() && canvas.writeJpeg(path, 90));
}

bool AssetSink::text(const std::string& name, const std::string& content) {
    std::string path = prepare(name);
    if (path.empty()) return finish(name, false);
    // Binary mode keeps line endings as given; trunc drops an earlier run's content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    // Closing flushes the buffer, so a late write error shows in the stream state tested next, as
    // does a failed open.
    out.close();
    if (!out) engine::log("assetgen: write error on %s", path.c_str());
    return finish(name, static_cast<bool>(out));
}

bool AssetSink::copy(const std::string& from, const std::string& name) {
    std::string path = prepare(name);
    if (path.empty()) return finish(name, false);
    std::error_code ec;
    // Without overwrite_existing, a second run would fail on the existing target.
    fs::copy_file(from, path, fs::copy_options::overwrite_existing, ec);
    if (ec) engine::log("assetgen: cannot copy %s to %s: %s", from.c_str(), name.c_str(),
                        ec.message().c_str());
    return finish(name, !ec);
}

}  // namespace assetgen
