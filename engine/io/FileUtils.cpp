// File lookup and atomic writes, both through POSIX calls: reads in large blocks, and the
// atomic write because it needs fsync before the rename for the new content to be on disk.
#include "engine/io/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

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

// Sized by the file's length and read in large blocks: a level reads its map, its
// properties and every sheet's plist, and a stream copied byte by byte cost more than the
// parsing. On failure errno tells why.
template <class Bytes>
bool readWhole(const std::string& path, Bytes& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = err;
        return false;
    }
    // The length is a hint: a file that grows or shrinks meanwhile is read to its end.
    size_t used = 0;
    out.resize(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096);
    for (;;) {
        if (used == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + used, out.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    out.resize(used);
    ::close(fd);
    return true;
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

// Listings outlive this object: every service reset (each simulator session, each test)
// makes a new one, and reading the same asset directories again was a good part of a
// level's start. A kept listing is used again only while its directory is provably
// unchanged: same directory (device and inode), same modification and change times (an
// entry added or removed sets both to the present; the change time also catches a
// modification time put back, as archivers do), and the modification time was already
// older than any file system's timestamp step when the listing was read, so a change made
// in the same tick as the one before it cannot go unseen.
struct KeptListing {
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
    bool settled = false;  // the times were old enough to be trusted
    std::shared_ptr<const std::unordered_set<std::string>> files;
};

constexpr time_t kTimestampStepSeconds = 2;

std::mutex& keptMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<std::string, KeptListing>& keptListings() {
    static auto* kept = new std::unordered_map<std::string, KeptListing>();
    return *kept;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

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

FileUtils::Listing FileUtils::listing(const std::string& dir) {
    struct stat st {};
    bool known = ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0;
    // An absolute key: the working directory may change between two objects.
    std::string key = dir;
    if (dir.empty() || dir[0] != '/') {
        std::error_code ec;
        key = fs::current_path(ec).string() + "/" + dir;
    }
    std::lock_guard<std::mutex> lock(keptMutex());
    auto& kept = keptListings();
    if (!known) {
        kept.erase(key);
        return std::make_shared<const std::unordered_set<std::string>>();
    }
    auto it = kept.find(key);
    if (it != kept.end() && it->second.settled && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
        sameTime(it->second.mtime, st.st_mtim) && sameTime(it->second.ctime, st.st_ctim))
        return it->second.files;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    KeptListing fresh;
    fresh.dev = st.st_dev;
    fresh.ino = st.st_ino;
    fresh.mtime = st.st_mtim;
    fresh.ctime = st.st_ctim;
    fresh.settled = now.tv_sec - st.st_mtim.tv_sec > kTimestampStepSeconds;
    fresh.files = std::make_shared<const std::unordered_set<std::string>>(readListing(dir));
    Listing files = fresh.files;
    kept.insert_or_assign(key, std::move(fresh));
    return files;
}

void FileUtils::forgetKeptListing(const std::string& dir) {
    std::string key = dir;
    if (dir.empty() || dir[0] != '/') {
        std::error_code ec;
        key = fs::current_path(ec).string() + "/" + dir;
    }
    std::lock_guard<std::mutex> lock(keptMutex());
    keptListings().erase(key);
}

bool FileUtils::listedAsFile(const std::string& dir, const std::string& leaf) const {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto it = listings_.find(dir);
    if (it == listings_.end()) it = listings_.emplace(dir, listing(dir)).first;
    return it->second->count(leaf) != 0;
}

std::string FileUtils::searchFile(const std::string& name) const {
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    // A level asks for a hundred pictures: each search path's directories are read once
    // rather than a stat made per name and path. The name is split once into the
    // directories it names and its last part.
    size_t slash = name.rfind('/');
    std::string sub = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
    for (const auto& dir : searchPaths_) {
        if (sub.empty() ? listedAsFile(dir, leaf) : listedAsFile(dir + sub, leaf)) return dir + name;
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
    // The file went after its directory was read: no listing read before is trusted.
    for (const auto& [dir, files] : listings_) forgetKeptListing(dir);
    listings_.clear();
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
