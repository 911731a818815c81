// The key-value store: typed values under text keys, kept in one SQLite file.
//
// Every set is its own committed statement, so a value is on disk once the call returns
// and a kill never loses or tears what was stored; flush() exists only for callers that
// expect it. A value keeps the type it was written with; reading it as another type
// converts (an integer read as a double, a number read as text, numeric text read as a
// number), and text that is not a number reads as the caller's default.
// A store file that cannot be opened or fails its integrity check is renamed with a
// ".corrupt" suffix and replaced by an empty store, so reads fall back to the defaults.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Closes the store; the next getInstance() opens it again.
    static void destroyInstance();
    ~UserDefault();

    // Reopens on `path`; without a call the store is "UserDefault.sqlite" in the writable
    // directory. Returns false (logged) when no store could be opened there.
    bool setStoreFile(const std::string& path);
    const std::string& getStoreFile() const { return path_; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    void flush() {}

    struct Db;  // the SQLite connection, private to the implementation

private:
    // What a key holds: nothing, an integer, a real or text.
    using Value = std::variant<std::monostate, int64_t, double, std::string>;

    UserDefault();
    Db* db();
    Value read(const std::string& key);
    void write(const std::string& key, const Value& value);
    bool failed(int rc, const char* action, const std::string& key);

    std::string path_;
    std::unique_ptr<Db> db_;
};

}  // namespace engine
