// A fresh directory per test, removed afterwards, and a capture of engine::log lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_io {

// Owns one uniquely named directory: the constructor creates it and the destructor deletes it with
// its contents.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pq-io-XXXXXX").string();
        // `mkdtemp` replaces the X's in place, so `tmpl` holds the real name afterwards.
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        // The overload with an error code does not throw on a failed removal, as a destructor
        // should not.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // `name` joined to the directory ("" gives the directory with a trailing "/").
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sink holds a pointer to this object, so the capture must stay where it was built until its
// destructor takes the sink away.
class LogCapture {
public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    std::vector<std::string> lines;
};

}  // namespace testing_io
