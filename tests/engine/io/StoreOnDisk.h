// What another connection reads from a key-value store file: what was committed, not what
// the store holds in memory or in an open transaction.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

namespace testing_io {

inline std::optional<long long> committedValue(const std::string& file, const std::string& key) {
    sqlite3* other = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(other, "SELECT value FROM data WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(other);
    return value;
}

}  // namespace testing_io
