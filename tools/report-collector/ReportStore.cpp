/*
 * Keeps posts in one SQLite table through a connection that lives as long as the object. The
 * constructor opens the file and, for writing, creates the table and prepares the insert that
 * Add() reuses for each row. A failed open, prepare or insert surfaces as std::runtime_error.
 */
#include "ReportStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace collector {
namespace {

// sqlite3_step reports success as DONE or ROW rather than OK, so all three pass.
void Check(sqlite3* db, int code, const char* what) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

ReportStore::ReportStore(const std::string& path, Access access) {
    int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY
                                           : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite can hand back a handle even when opening fails. It is closed here because a
        // constructor that throws gets no destructor call, and only after the message has been
        // copied out of it.
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + reason);
    }
    sqlite3_busy_timeout(db_, 2000);
    // insert_ stays null from here on, which is why Add() needs a ReadWrite store.
    if (access == Access::ReadOnly) return;
    Check(db_,
          sqlite3_exec(db_,
                       "CREATE TABLE IF NOT EXISTS posts ("
                       " id INTEGER PRIMARY KEY,"
                       " received_at_ms INTEGER NOT NULL,"
                       " path TEXT NOT NULL,"
                       " body TEXT NOT NULL,"
                       " status INTEGER NOT NULL)",
                       nullptr, nullptr, nullptr),
          "create table");
    Check(db_,
          sqlite3_prepare_v2(
              db_, "INSERT INTO posts (received_at_ms, path, body, status) VALUES (?, ?, ?, ?)", -1,
              &insert_, nullptr),
          "prepare insert");
}

ReportStore::~ReportStore() {
    // The statement goes first, since sqlite3_close refuses a connection that still has one.
    // Finalizing the null insert_ of a ReadOnly store does nothing.
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

void ReportStore::Add(int64_t receivedAtMs, const std::string& path, const std::string& body,
                      int status) {
    // A statement that has been stepped takes new bindings only after a reset.
    sqlite3_reset(insert_);
    sqlite3_bind_int64(insert_, 1, receivedAtMs);
    sqlite3_bind_text(insert_, 2, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert_, 3, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert_, 4, status);
    Check(db_, sqlite3_step(insert_), "insert");
}

int64_t ReportStore::count() const {
    sqlite3_stmt* statement = nullptr;
    Check(db_, sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM posts", -1, &statement, nullptr),
          "prepare count");
    int64_t n = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return n;
}

}  // namespace collector
