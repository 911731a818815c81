// File lookup and atomic writes. Reads use std::ifstream; the atomic write uses POSIX
// calls because it needs fsync before the rename for the new content to be on disk.
#include "engine/io/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<FileUtils>& slot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

std::string withSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string defaultWritablePath() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = (xdg && xdg[0] == '/') ? xdg : homeDirectory() + "/.local/share";
    return withSlash(base) + "pebblequest/";
}

template <class Bytes>
bool readWhole(const std::string& path, Bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The directory entry itself must reach the disk too, or the rename can be lost.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!slot()) slot().reset(new FileUtils());
    return slot().get();
}

void FileUtils::destroyInstance() { slot().reset(); }

FileUtils::FileUtils() : searchPaths_{""} {}

void FileUtils::addSearchPath(const std::string& dir) {
    // Every remembered answer rests on the directories and their order.
    searchPaths_.push_back(withSlash(dir));
    purgeCachedEntries();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& d : dirs) searchPaths_.push_back(withSlash(d));
    purgeCachedEntries();
}

// The regular files of one directory (links followed); empty when it cannot be read.
std::unordered_set<std::string> FileUtils::readListing(const std::string& dir) {
    std::unordered_set<std::string> files;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return files;
    while (const dirent* e = readdir(d)) {
        if (e->d_type == DT_DIR) continue;
        if (e->d_type == DT_REG || isRegularFile(dir + e->d_name)) files.emplace(e->d_name);
    }
    closedir(d);
    return files;
}

bool FileUtils::listedAsFile(const std::string& path) const {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto it = listings_.find(dir);
    if (it == listings_.end()) it = listings_.emplace(dir, readListing(dir)).first;
    return it->second.count(leaf) != 0;
}

std::string FileUtils::searchFile(const std::string& name) const {
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    // A level asks for a hundred pictures: each search path's directories are read once
    // rather than a stat made per name and path.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (listedAsFile(candidate)) return candidate;
    }
    // In no listing: a file made since its directory was read is still found.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

std::string FileUtils::findFile(const std::string& name) const {
    if (name.empty()) return "";
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (auto it = fullPathCache_.find(name); it != fullPathCache_.end()) return it->second;
        generation = cacheGeneration_;
    }
    std::string found = searchFile(name);
    if (!found.empty()) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (generation == cacheGeneration_) fullPathCache_.emplace(name, found);
    }
    return found;
}

void FileUtils::forget(const std::string& name) const {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    fullPathCache_.erase(name);
    listings_.clear();  // the file went after its directory was read
}

void FileUtils::purgeCachedEntries() { dropCache(); }

void FileUtils::dropCache() const {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    fullPathCache_.clear();
    listings_.clear();
    ++cacheGeneration_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // Absolute paths are handed back unchanged even when missing, so the caller's own
    // open reports the real error for them.
    if (!name.empty() && name[0] == '/') return name;
    std::string found = findFile(name);
    if (found.empty()) engine::log("FileUtils: \"%s\" not found in any search path", name.c_str());
    return found;
}

bool FileUtils::isFileExist(const std::string& name) const { return !findFile(name).empty(); }

template <class Bytes>
bool FileUtils::readFound(const std::string& name, Bytes& out) const {
    std::string path = findFile(name);
    bool ok = !path.empty() && readWhole(path, out);
    if (!ok && !path.empty()) {
        // The remembered file may have been removed since: search once more.
        forget(name);
        out.clear();
        path = findFile(name);
        ok = !path.empty() && readWhole(path, out);
    }
    if (ok) return true;
    int err = errno;
    out.clear();
    if (path.empty()) {
        engine::log("FileUtils: cannot read \"%s\": file not found", name.c_str());
    } else {
        engine::log("FileUtils: cannot read \"%s\": %s", path.c_str(), std::strerror(err));
    }
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string text;
    readFound(name, text);
    return text;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    readFound(name, data);
    return data;
}

const std::string& FileUtils::getWritablePath() {
    if (writablePath_.empty()) setWritablePath(defaultWritablePath());
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = withSlash(dir);
    std::error_code ec;
    fs::create_directories(writablePath_, ec);
    if (ec) engine::log("FileUtils: cannot create writable directory \"%s\": %s", writablePath_.c_str(),
                        ec.message().c_str());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) const {
    std::string dir = fs::path(path).parent_path().string();
    std::string tmp = path + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        engine::log("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        engine::log("FileUtils: cannot write \"%s\": %s", path.c_str(), std::strerror(err));
        return false;
    }
    syncDirectory(dir);
    // The new file may now shadow a remembered one in a later search path.
    dropCache();
    return true;
}

}  // namespace engine
