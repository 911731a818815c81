// The key-value store: typed values under text keys, kept in one SQLite file.
//
// Outside a transaction every set is its own committed statement: once the call returns
// the value survives the process being killed or crashing, and the file is never torn; a
// power cut or an operating-system crash may lose the last few commits (the log is synced
// at checkpoints, not at every commit). flush() exists only for callers that expect it.
// Setting a key to the value it already holds writes nothing. Writes that belong together (a won level's score, stars
// and unlocked next level) go in one transaction, on disk all together or not at all:
//
//     engine::UserDefault::Transaction tx(*engine::UserDefault::getInstance());
//     store->setIntegerForKey(...); store->setIntegerForKey(...);
//     tx.commit();   // or let tx go out of scope; tx.rollback() abandons the writes
//
// A value keeps the type it was written with; reading it as another type converts (an
// integer read as a double, a number read as text, numeric text read as a number), and
// text that is not a number reads as the caller's default.
//
// What is at the store's path decides what happens when it is opened:
//   - nothing: a new store is created;
//   - something that is not a regular file (a directory, a device): refused with a warning
//     and left alone; reads give the defaults and writes are dropped;
//   - a file SQLite reports as not a database or as damaged (at open, in its quick check,
//     while its rows are read, or on a later write): renamed with a ".corrupt" suffix and
//     replaced by an empty store, with a warning that is always printed, since the player's
//     progress starts over;
//   - a database of another program (no table of our shape), a file that cannot be opened
//     (no permission, locked by another process): refused with a warning and left alone.
// Warnings (engine::warn) reach standard error even when the log is quiet.
// Every row is read into memory at open, so reads cost no disk access and no SQL; this
// process is taken to be the file's only writer while it has the store open (writes by
// another program meanwhile are seen at the next open). Main thread only.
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

    // How commits reach the disk, for checks and diagnostics: the connection's journal mode
    // ("wal") and synchronous level (1 is NORMAL); "" and -1 without an open store.
    struct Durability {
        std::string journalMode;
        int synchronous = -1;
    };
    Durability durability();

    // Writes between begin and commit are one transaction. Transactions nest: an inner one
    // joins the outer and only the outermost commit writes. False (logged) when there is no
    // open store, or nothing to commit or roll back. If the store file is found damaged and
    // replaced while a transaction is open, the transaction is gone with it (its writes
    // made so far are lost, later ones go to the new store one by one) and commit is false.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool inTransaction() const { return transactionDepth_ > 0; }

    // One transaction for a scope: begun by the constructor, committed by commit() or by the
    // destructor if still open; rollback() abandons it instead. It must not outlive the store.
    class Transaction {
    public:
        explicit Transaction(UserDefault& store) : store_(store), open_(store.beginTransaction()) {}
        ~Transaction() { commit(); }
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // False when it was not open (already ended, or it could not begin) or did not commit.
        bool commit() {
            if (!open_) return false;
            open_ = false;
            return store_.commitTransaction();
        }
        bool rollback() {
            if (!open_) return false;
            open_ = false;
            return store_.rollbackTransaction();
        }

    private:
        UserDefault& store_;
        bool open_;
    };

    struct Db;  // the SQLite connection, private to the implementation

private:
    // What a key holds: nothing, an integer, a real or text.
    using Value = std::variant<std::monostate, int64_t, double, std::string>;

    UserDefault();
    Db* db();
    // What the key holds (monostate for nothing); valid until the next write or reopen.
    const Value& read(const std::string& key);
    void write(const std::string& key, const Value& value);
    bool failed(int rc, const char* action, const std::string& key);

    std::string path_;
    std::unique_ptr<Db> db_;
    int transactionDepth_ = 0;
};

}  // namespace engine
