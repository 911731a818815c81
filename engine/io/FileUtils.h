// Where files are found and where the game may write.
//
// Relative names are looked up in the search paths in order and the first existing file
// wins, so a directory added earlier shadows the same name in a later one. Absolute paths
// bypass the search. The writable directory holds the key-value store and downloaded
// avatars; writes into it go through a temporary file and a rename, so a crash mid-write
// leaves either the old file or the new one, never a torn one.
// Found files are remembered by name (the same fonts and pictures are asked for many times
// a level), and each directory searched is read once, so a first lookup needs no stat;
// misses are not remembered and a name in no listing is looked for on disk, so a file
// that appears later is found. The memory goes whenever the search paths change, when this
// object writes a file, and on purgeCachedEntries() — a file removed by someone else is
// still reported until then (a read of it retries the search). Directory listings are
// also kept for the process, beyond this object, and used again by a later object (or
// after a purge) only when a stat shows the directory unchanged since it was read. Set the paths on the main
// thread before workers start; lookups and reads may then run on the texture decoder's
// thread too (the memory has its own lock).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // Each directory is kept with a trailing "/"; "" stands for the working directory,
    // which is also the only search path until one is set.
    void addSearchPath(const std::string& dir);
    void setSearchPaths(const std::vector<std::string>& dirs);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first search-path match, or the name itself when absolute; "" (logged) when no
    // file is found.
    std::string fullPathForFilename(const std::string& name) const;
    // Quiet variant of the lookup: no log line for a missing file.
    bool isFileExist(const std::string& name) const;

    // The whole file, resolved as above; empty (logged) when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    // Forgets every remembered lookup.
    void purgeCachedEntries();

    // Ends in "/"; created on first use. Defaults to $XDG_DATA_HOME/pebblequest/ or
    // ~/.local/share/pebblequest/.
    const std::string& getWritablePath();
    void setWritablePath(const std::string& dir);

    // Atomic replace of `path` (temporary file in the same directory, then rename).
    bool writeStringToFile(const std::string& text, const std::string& path) const;

private:
    FileUtils();
    std::string findFile(const std::string& name) const;
    std::string searchFile(const std::string& name) const;
    void forget(const std::string& name) const;
    using Listing = std::shared_ptr<const std::unordered_set<std::string>>;
    static std::unordered_set<std::string> readListing(const std::string& dir);
    // The files of `dir`, read again unless the kept listing is provably current.
    static Listing listing(const std::string& dir);
    static void forgetKeptListing(const std::string& dir);
    // Whether `dir` (a search path with the name's own directories) lists `leaf` as a file.
    bool listedAsFile(const std::string& dir, const std::string& leaf) const;
    void dropCache() const;
    template <class Bytes>
    bool readFound(const std::string& name, Bytes& out) const;

    std::vector<std::string> searchPaths_;
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> fullPathCache_;
    // The regular files of each directory a search looked in, by directory ("" the working
    // one); emptied with the remembered paths.
    mutable std::unordered_map<std::string, Listing> listings_;
    // Bumped with every purge, so a search that raced with one does not store its answer.
    mutable uint64_t cacheGeneration_ = 0;
    std::string writablePath_;
};

}  // namespace engine
