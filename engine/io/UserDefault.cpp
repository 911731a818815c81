// The store is one table, data(key, value), using SQLite's own value types (integer, real,
// text) so that each value keeps its type. Statements are prepared once and always take
// their key and value as bound parameters.
//
// Reads never reach SQLite: every row is read into memory at open (one statement, which also
// meets any damaged page of the table at once), and each write that SQLite accepts is copied
// there. Whenever SQLite may have undone writes (a rollback, a failed statement) the copy is
// read again from the connection, which sees its own open transaction: the copy can never
// hold what the file does not. The copy assumes this process is the file's only writer while
// it is open, as a game's own preferences are.
//
// Watch for: a locked file (another process writing) is not corruption; only a file that
// SQLite rejects as a database, or that fails quick_check, is moved aside. Transactions are
// savepoints, which nest on their own; the outermost one's release is the commit.
#include "engine/io/UserDefault.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>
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

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value)";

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

// The first column of the first row of `sql` as text, "" when there is none.
std::string firstText(sqlite3* h, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (t) text = t;
    }
    sqlite3_finalize(st);
    return text;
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

// Same type and same bits (so -0.0 still replaces 0.0, and a NaN is compared as stored).
bool sameValue(const Stored& a, const Stored& b) {
    if (a.index() != b.index()) return false;
    if (auto* x = std::get_if<double>(&a)) {
        double y = std::get<double>(b);
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

std::string formatDouble(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace

// One open store file with its statements, each prepared once per open.
struct UserDefault::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* all = nullptr;
    sqlite3_stmt* put = nullptr;
    // Savepoints of one name nest: each statement acts on the innermost one still open.
    sqlite3_stmt* savepoint = nullptr;
    sqlite3_stmt* release = nullptr;
    sqlite3_stmt* rollbackTo = nullptr;
    std::string error;  // why the last open or statement failed
    // Every row, as the connection sees it.
    std::unordered_map<std::string, Stored> rows;

    ~Db() {
        for (sqlite3_stmt* st : {all, put, savepoint, release, rollbackTo}) sqlite3_finalize(st);
        sqlite3_close(handle);
    }

    // SQLITE_OK, or the code that stopped the open. `fresh`: neither the file nor its log
    // existed a moment ago, so there is nothing to check or read.
    int open(const std::string& path, bool fresh) {
        int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) rc = fresh ? create() : configure();
        if (rc == SQLITE_OK && !fresh) rc = loadRows();
        if (rc != SQLITE_OK && error.empty()) error = rc == kForeignDatabase ? "foreign database" : sqlite3_errstr(rc);
        return rc;
    }

    // A new, empty file holds nothing to lose until its first real commit: its table and its
    // switch to the log are written without a journal or a sync, and the table is the log's
    // first frame, so the log's header is written then too. Later commits append to that log
    // without the forced sync a new log's header costs; a power cut before a checkpoint may
    // then lose the log, which leaves an empty store (the next open gives it its table
    // again) and never a damaged one. A kill or power cut in these few writes at worst leaves
    // a damaged empty store, which the next open moves aside and replaces. Real data is only
    // ever written with synchronous=NORMAL.
    int create() {
        sqlite3_busy_timeout(handle, 2000);
        int rc = sqlite3_exec(handle, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
        bool wal = false;
        if (rc == SQLITE_OK) rc = useWriteAheadLog(wal);
        if (rc == SQLITE_OK) rc = sqlite3_exec(handle, kCreateTable, nullptr, nullptr, nullptr);
        // Without the log, real data goes through a rollback journal on disk, never one
        // kept in memory.
        if (rc == SQLITE_OK && !wal) rc = sqlite3_exec(handle, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = prepareStatements();
        if (rc != SQLITE_OK && error.empty()) error = sqlite3_errmsg(handle);
        return rc;
    }

    // Reads every row into `rows`; on failure `rows` is left as it was.
    int loadRows() {
        std::unordered_map<std::string, Stored> read;
        int rc = prepare(all, "SELECT key, value FROM data");
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(all, 0)));
            read.insert_or_assign(std::move(key), column(all, 1));
        }
        sqlite3_reset(all);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(handle);
            return rc;
        }
        rows = std::move(read);
        return SQLITE_OK;
    }

    // Checks come before anything that writes, so a rejected file (damaged, or another
    // program's) is moved aside or left alone untouched. The switch to the log comes before
    // the first commit, so that a fresh file never pays for a rollback journal.
    //
    // Durability: WAL with synchronous=NORMAL. A commit is in the log when the call returns,
    // so it survives the process dying at any moment (a kill, a crash) and the file is never
    // torn; only a power cut or an operating-system crash may lose the last commits, as with
    // any phone game's preferences. That trade buys commits without a forced disk sync each:
    // syncs happen only at a checkpoint (every few hundred pages, and at close).
    int configure() {
        sqlite3_busy_timeout(handle, 2000);
        if (!quickCheckPasses(handle)) {
            int rc = sqlite3_errcode(handle);
            error = rc == SQLITE_OK ? "integrity check failed" : sqlite3_errmsg(handle);
            return isDamagedFileCode(rc) || rc == SQLITE_OK ? SQLITE_CORRUPT : rc;
        }
        int rc = SQLITE_OK;
        bool haveTable = hasDataTable(rc);
        if (rc == SQLITE_OK && haveTable) rc = prepareStatements();
        if (rc == SQLITE_ERROR) {
            // A sound database that is not ours (a "data" table of another shape): somebody
            // else's file, which we neither use nor move.
            error = std::string("a database of another shape: ") + sqlite3_errmsg(handle);
            return kForeignDatabase;
        }
        if (rc == SQLITE_OK && !haveTable && isEmpty()) return create();
        bool wal = false;
        if (rc == SQLITE_OK) rc = useWriteAheadLog(wal);
        if (rc == SQLITE_OK) rc = sqlite3_exec(handle, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // Another program's database without a table of our name gets ours beside its own.
        if (rc == SQLITE_OK && !haveTable) rc = sqlite3_exec(handle, kCreateTable, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && !haveTable) rc = prepareStatements();
        return rc;
    }

    // Pages in the file; 0 for a file that is new or empty.
    bool isEmpty() { return firstText(handle, "PRAGMA page_count") == "0"; }

    // A file system without shared memory keeps the rollback journal: slower, still safe.
    // `wal` tells whether the log is in use.
    int useWriteAheadLog(bool& wal) {
        wal = false;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(handle, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                wal = mode && std::string(mode) == "wal";
                if (!wal) {
                    engine::log("UserDefault: the store keeps journal mode \"%s\" (no write-ahead log here)",
                                mode ? mode : "");
                }
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        return rc;
    }

    // Reads the schema only; `rc` is set when even that fails.
    bool hasDataTable(int& rc) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'data'", -1,
                                &st, nullptr);
        bool found = false;
        if (rc == SQLITE_OK) {
            int step = sqlite3_step(st);
            found = step == SQLITE_ROW;
            if (step != SQLITE_ROW && step != SQLITE_DONE) rc = step;
        }
        sqlite3_finalize(st);
        return found;
    }

    // SQLITE_ERROR here means a "data" table of another shape.
    int prepareStatements() {
        const char* sql[] = {
            "INSERT INTO data(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
            "SAVEPOINT pq",
            "RELEASE pq",
        };
        sqlite3_stmt** slots[] = {&put, &savepoint, &release};
        for (size_t i = 0; i < std::size(sql); ++i) {
            int rc = prepare(*slots[i], sql[i]);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    // Prepared once, on first use: a fresh store never reads its rows and seldom rolls back.
    int prepare(sqlite3_stmt*& slot, const char* sql) {
        if (slot) return SQLITE_OK;
        int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr);
        if (rc != SQLITE_OK) error = sqlite3_errmsg(handle);
        return rc;
    }

    // Runs one of the transaction statements; SQLITE_OK or its code (with `error` set).
    int run(sqlite3_stmt* st) {
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return SQLITE_OK;
        error = sqlite3_errmsg(handle);
        return rc;
    }

    // The stored value, or nothing.
    const Stored* find(const std::string& key) const {
        auto it = rows.find(key);
        return it == rows.end() ? nullptr : &it->second;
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
        if (rc == SQLITE_DONE) {
            rows.insert_or_assign(key, value);
            return SQLITE_OK;
        }
        error = sqlite3_errmsg(handle);
        // A failed statement may have taken more with it (SQLite can end the whole
        // transaction): the copy follows what the connection now holds.
        std::string why = error;
        loadRows();
        error = why;
        return rc;
    }

    static Stored column(sqlite3_stmt* st, int i) {
        switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, i));
            case SQLITE_FLOAT: return sqlite3_column_double(st, i);
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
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
    int rc = db->open(path_, !fs::exists(path_, ec) && !fs::exists(path_ + "-wal", ec));
    if (isDamagedFileCode(rc) && fs::is_regular_file(path_, ec)) {
        engine::warn("UserDefault: store \"%s\" is damaged (%s); moved aside to \"%s.corrupt\", progress starts "
                     "empty",
                     path_.c_str(), db->error.c_str(), path_.c_str());
        db = std::make_unique<Db>();
        moveAside(path_);
        rc = db->open(path_, !fs::exists(path_, ec) && !fs::exists(path_ + "-wal", ec));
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

// Corruption found after the open (a damaged page hit by a later write) is handled like at
// open: the file is moved aside and a fresh store takes its place. True when that happened.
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

const UserDefault::Value& UserDefault::read(const std::string& key) {
    static const Value nothing;
    Db* d = db();
    const Stored* value = d ? d->find(key) : nullptr;
    return value ? *value : nothing;
}

void UserDefault::write(const std::string& key, const Value& value) {
    Db* d = db();
    if (!d) {
        failed(SQLITE_CANTOPEN, "write", key);
        return;
    }
    // Writing what is already stored changes nothing on disk, so it is skipped: the game
    // writes its flags at every scene start, mostly with the values they hold.
    if (const Stored* held = d->find(key); held && sameValue(*held, value)) return;
    int rc = d->store(key, value);
    // After a damaged file was replaced, the value still belongs in the fresh store.
    if (rc != SQLITE_OK && failed(rc, "write", key)) db_->store(key, value);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Stored& s = read(key);
    if (auto* t = std::get_if<std::string>(&s)) {
        if (*t == "true") return true;
        if (*t == "false") return false;
    }
    std::optional<double> n = asNumber(s);
    return n && !std::isnan(*n) ? *n != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Stored& s = read(key);
    if (auto* i = std::get_if<int64_t>(&s)) return clampToInt(static_cast<double>(*i));
    std::optional<double> n = asNumber(s);
    return n && !std::isnan(*n) ? clampToInt(*n) : defaultValue;
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    std::optional<double> n = asNumber(read(key));
    return n ? *n : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const Stored& s = read(key);
    if (auto* t = std::get_if<std::string>(&s)) return *t;
    if (auto* i = std::get_if<int64_t>(&s)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&s)) return formatDouble(*d);
    return defaultValue;
}

UserDefault::Durability UserDefault::durability() {
    Durability d;
    if (Db* open = db()) {
        d.journalMode = firstText(open->handle, "PRAGMA journal_mode");
        std::optional<double> level = parseNumber(firstText(open->handle, "PRAGMA synchronous"));
        if (level) d.synchronous = static_cast<int>(*level);
    }
    return d;
}

bool UserDefault::beginTransaction() {
    Db* d = db();
    if (!d) {
        engine::log("UserDefault: no transaction: store \"%s\" is not open", path_.c_str());
        return false;
    }
    int rc = d->run(d->savepoint);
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
    int rc = db_->run(db_->release);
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
    --transactionDepth_;
    int rc = db_->prepare(db_->rollbackTo, "ROLLBACK TO pq");
    if (rc == SQLITE_OK) rc = db_->run(db_->rollbackTo);
    if (rc == SQLITE_OK) rc = db_->run(db_->release);
    if (rc != SQLITE_OK) engine::log("UserDefault: cannot roll back in \"%s\": %s", path_.c_str(), db_->error.c_str());
    // The undone writes leave the copy too, whatever SQLite managed to undo.
    if (int reload = db_->loadRows(); reload != SQLITE_OK) {
        engine::log("UserDefault: cannot read \"%s\" again after a rollback: %s", path_.c_str(),
                    db_->error.c_str());
        if (rc == SQLITE_OK) rc = reload;
    }
    return rc == SQLITE_OK;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { write(key, int64_t{value ? 1 : 0}); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { write(key, int64_t{value}); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { write(key, value); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { write(key, value); }

}  // namespace engine
