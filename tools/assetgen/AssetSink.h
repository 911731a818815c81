// Where generated files go. Every painter writes through here so that parent
// directories are made, failures are counted (the run must fail loudly, or the game
// would wait forever on a picture that was never written) and names stay relative
// to the asset directory, exactly as the game asks for them.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

class Canvas;

class AssetSink {
public:
    explicit AssetSink(std::string outDir) : outDir_(std::move(outDir)) {}

    // Full path for a relative asset name; makes its directory. Empty on failure.
    std::string prepare(const std::string& name);
    bool png(const std::string& name, const Canvas& canvas);
    bool jpeg(const std::string& name, const Canvas& canvas);
    bool text(const std::string& name, const std::string& content);
    bool copy(const std::string& from, const std::string& name);
    // Records a failure found by a painter itself (already logged).
    void fail() { ++failures_; }
    // Records a file a painter wrote itself at prepare(name).
    void record(const std::string& name) { written_.push_back(name); }

    int failures() const { return failures_; }
    const std::vector<std::string>& written() const { return written_; }
    const std::string& outDir() const { return outDir_; }

private:
    bool finish(const std::string& name, bool good);

    std::string outDir_;
    std::vector<std::string> written_;
    int failures_ = 0;
};

}  // namespace assetgen
