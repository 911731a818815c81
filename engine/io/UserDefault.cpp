// The store is one table, data(key, value), using SQLite's own value types (integer, real,
// text) so that each value keeps its type. Statements are prepared once and always take
// their key and value as bound parameters.
//
// Watch for: a locked file (another process writing) is not corruption; only a file that
// SQLite rejects as a database, or that fails quick_check, is moved aside. Transactions are
// savepoints, which nest on their own; the outermost one's release is the commit.
#include "engine/io/UserDefault.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

using Stored = std::variant<std::monostate, int64_t, double, std::string>;

// The only codes that make the store move a file aside: SQLite's own verdict on its content.
bool isDamagedFileCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Our own code for a sound database of another shape (another program's file): refused.
constexpr int kForeignDatabase = -1;

// What sits at `path` when it is not a regular file (following links), or "" when it is one
// or when nothing is there.
std::string notAFile(const std::string& path) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st) || fs::is_regular_file(st)) return "";
    switch (st.type()) {
        case fs::file_type::directory: return "a directory";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::fifo: return "a pipe";
        case fs::file_type::socket: return "a socket";
        default: return "not a regular file";
    }
}

bool quickCheckPasses(sqlite3* h) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    return ok;
}

// Keeps the bad file (and its write-ahead log) for inspection under a ".corrupt" name.
void moveAside(const std::string& path) {
    std::error_code ec;
    fs::rename(path, path + ".corrupt", ec);
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", path + ".corrupt-wal", ec);
    fs::remove(path + "-shm", ec);
}

std::optional<double> parseNumber(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
    return v;
}

std::optional<double> asNumber(const Stored& s) {
    if (auto* i = std::get_if<int64_t>(&s)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&s)) return *d;
    if (auto* t = std::get_if<std::string>(&s)) return parseNumber(*t);
    return std::nullopt;
}

int clampToInt(double v) {
    if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

std::string formatDouble(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

// One open store file with its two prepared statements.
struct UserDefault::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    std::string error;  // why the last open or statement failed

    ~Db() {
        sqlite3_finalize(get);
        sqlite3_finalize(put);
        sqlite3_close(handle);
    }

    // SQLITE_OK, or the code that stopped the open.
    int open(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = configure();
        if (rc != SQLITE_OK && error.empty()) error = rc == kForeignDatabase ? "foreign database" : sqlite3_errstr(rc);
        return rc;
    }

    int exec(const std::string& sql) {
        char* message = nullptr;
        int rc = sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) error = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return rc;
    }

    // Checks come before anything that writes, so a rejected file is moved aside untouched.
    int configure() {
        sqlite3_busy_timeout(handle, 2000);
        if (!quickCheckPasses(handle)) {
            int rc = sqlite3_errcode(handle);
            error = rc == SQLITE_OK ? "integrity check failed" : sqlite3_errmsg(handle);
            return isDamagedFileCode(rc) || rc == SQLITE_OK ? SQLITE_CORRUPT : rc;
        }
        int rc = sqlite3_exec(handle, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value)",
                              nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(handle, "SELECT value FROM data WHERE key = ?1", -1, &get, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_prepare_v2(handle,
                                    "INSERT INTO data(key, value) VALUES(?1, ?2) "
                                    "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                    -1, &put, nullptr);
        }
        if (rc == SQLITE_ERROR) {
            // A sound database that is not ours (a "data" table of another shape): somebody
            // else's file, which we neither use nor move.
            error = std::string("a database of another shape: ") + sqlite3_errmsg(handle);
            return kForeignDatabase;
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
        }
        return rc;
    }

    // On failure `rc` holds the code and the value is empty.
    Stored lookup(const std::string& key, int& rc) {
        Stored value;
        sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = sqlite3_step(get);
        if (rc == SQLITE_ROW) value = column();
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(get);
        sqlite3_clear_bindings(get);
        if (rc != SQLITE_OK) error = sqlite3_errstr(rc);
        return value;
    }

    int store(const std::string& key, const Stored& value) {
        sqlite3_bind_text(put, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (auto* i = std::get_if<int64_t>(&value)) sqlite3_bind_int64(put, 2, *i);
        if (auto* d = std::get_if<double>(&value)) sqlite3_bind_double(put, 2, *d);
        if (auto* t = std::get_if<std::string>(&value)) {
            sqlite3_bind_text(put, 2, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
        }
        int rc = sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        if (rc == SQLITE_DONE) return SQLITE_OK;
        error = sqlite3_errmsg(handle);
        return rc;
    }

    Stored column() {
        switch (sqlite3_column_type(get, 0)) {
            case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(get, 0));
            case SQLITE_FLOAT: return sqlite3_column_double(get, 0);
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
                return std::string(text, static_cast<size_t>(sqlite3_column_bytes(get, 0)));
            }
            default: return std::monostate{};
        }
    }
};

namespace {
std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!slot()) slot().reset(new UserDefault());
    return slot().get();
}

void UserDefault::destroyInstance() { slot().reset(); }

UserDefault::UserDefault() = default;
UserDefault::~UserDefault() = default;

bool UserDefault::setStoreFile(const std::string& path) {
    db_.reset();
    transactionDepth_ = 0;
    path_ = path;
    if (std::string what = notAFile(path_); !what.empty()) {
        engine::warn("UserDefault: cannot open store \"%s\": it is %s, not a store file; left alone, progress "
                     "is not kept",
                     path_.c_str(), what.c_str());
        return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    auto db = std::make_unique<Db>();
    int rc = db->open(path_);
    if (isDamagedFileCode(rc) && fs::is_regular_file(path_, ec)) {
        engine::warn("UserDefault: store \"%s\" is damaged (%s); moved aside to \"%s.corrupt\", progress starts "
                     "empty",
                     path_.c_str(), db->error.c_str(), path_.c_str());
        db = std::make_unique<Db>();
        moveAside(path_);
        rc = db->open(path_);
    }
    if (rc != SQLITE_OK) {
        engine::warn("UserDefault: cannot open store \"%s\": %s; left alone, progress is not kept", path_.c_str(),
                     db->error.c_str());
        return false;
    }
    db_ = std::move(db);
    return true;
}

UserDefault::Db* UserDefault::db() {
    if (path_.empty()) setStoreFile(FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite");
    return db_.get();
}

// Corruption found after the open (a damaged page hit later) is handled like at open:
// the file is moved aside and a fresh store takes its place. True when that happened.
bool UserDefault::failed(int rc, const char* action, const std::string& key) {
    engine::log("UserDefault: cannot %s key \"%s\" in \"%s\": %s", action, key.c_str(), path_.c_str(),
                db_ ? db_->error.c_str() : "store not open");
    std::error_code ec;
    if (!db_ || !isDamagedFileCode(rc) || !fs::is_regular_file(path_, ec)) return false;
    db_.reset();
    engine::warn("UserDefault: store \"%s\" is damaged; moved aside to \"%s.corrupt\", progress starts empty",
                 path_.c_str(), path_.c_str());
    moveAside(path_);
    return setStoreFile(path_);
}

UserDefault::Value UserDefault::read(const std::string& key) {
    Db* d = db();
    if (!d) return {};
    int rc = SQLITE_OK;
    Stored value = d->lookup(key, rc);
    if (rc != SQLITE_OK) failed(rc, "read", key);
    return value;
}

void UserDefault::write(const std::string& key, const Value& value) {
    Db* d = db();
    if (!d) {
        failed(SQLITE_CANTOPEN, "write", key);
        return;
    }
    int rc = d->store(key, value);
    // After a damaged file was replaced, the value still belongs in the fresh store.
    if (rc != SQLITE_OK && failed(rc, "write", key)) db_->store(key, value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    Stored s = read(key);
    if (auto* t = std::get_if<std::string>(&s)) {
        if (*t == "true") return true;
        if (*t == "false") return false;
    }
    std::optional<double> n = asNumber(s);
    return n && !std::isnan(*n) ? *n != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    Stored s = read(key);
    if (auto* i = std::get_if<int64_t>(&s)) return clampToInt(static_cast<double>(*i));
    std::optional<double> n = asNumber(s);
    return n && !std::isnan(*n) ? clampToInt(*n) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::optional<double> n = asNumber(read(key));
    return n ? *n : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    Stored s = read(key);
    if (auto* t = std::get_if<std::string>(&s)) return *t;
    if (auto* i = std::get_if<int64_t>(&s)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&s)) return formatDouble(*d);
    return defaultValue;
}

bool UserDefault::beginTransaction() {
    Db* d = db();
    if (!d) {
        engine::log("UserDefault: no transaction: store \"%s\" is not open", path_.c_str());
        return false;
    }
    int rc = d->exec("SAVEPOINT pq_" + std::to_string(transactionDepth_ + 1));
    if (rc != SQLITE_OK) {
        engine::log("UserDefault: cannot begin a transaction in \"%s\": %s", path_.c_str(), d->error.c_str());
        return false;
    }
    ++transactionDepth_;
    return true;
}

bool UserDefault::commitTransaction() {
    if (!db_ || transactionDepth_ == 0) {
        engine::log("UserDefault: commit without an open transaction in \"%s\"", path_.c_str());
        return false;
    }
    int rc = db_->exec("RELEASE pq_" + std::to_string(transactionDepth_));
    if (rc != SQLITE_OK) {
        // The savepoint stays open; give it up so that the store takes single writes again.
        engine::log("UserDefault: cannot commit in \"%s\": %s; its writes are lost", path_.c_str(),
                    db_->error.c_str());
        rollbackTransaction();
        return false;
    }
    --transactionDepth_;
    return true;
}

bool UserDefault::rollbackTransaction() {
    if (!db_ || transactionDepth_ == 0) {
        engine::log("UserDefault: rollback without an open transaction in \"%s\"", path_.c_str());
        return false;
    }
    std::string name = "pq_" + std::to_string(transactionDepth_);
    --transactionDepth_;
    int rc = db_->exec("ROLLBACK TO " + name);
    if (rc == SQLITE_OK) rc = db_->exec("RELEASE " + name);
    if (rc != SQLITE_OK) {
        engine::log("UserDefault: cannot roll back in \"%s\": %s", path_.c_str(), db_->error.c_str());
        return false;
    }
    return true;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { write(key, int64_t{value ? 1 : 0}); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { write(key, int64_t{value}); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { write(key, value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { write(key, value); }

}  // namespace engine
