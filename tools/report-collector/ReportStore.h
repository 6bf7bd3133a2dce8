#pragma once
// The collector's SQLite file: one row per POST it answered (time, path, body, status).

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace collector {

class ReportStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Opens or creates the file (":memory:" for a store that lives in memory); ReadOnly
    // opens an existing store without changing it. Throws std::runtime_error when SQLite
    // cannot.
    explicit ReportStore(const std::string& path, Access access = Access::ReadWrite);
    ~ReportStore();
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    // Milliseconds since the Unix epoch. ReadWrite stores only.
    void Add(int64_t receivedAtMs, const std::string& path, const std::string& body, int status);
    int64_t count() const;

    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
};

}  // namespace collector
