/*
 * Builds three text tables from the stored posts. Each table is one SQL query that picks its log
 * kind by the end of the path, pulls fields out of the JSON body and lets SQLite do the grouping
 * and sorting. Query() turns the result into rows of strings, and PrintTable() aligns them. Posts
 * whose grouping field is missing are left out.
 */
#include "ReportSummary.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReportStore.h"

namespace collector {
namespace {

// Every query reads the posts of one log kind whose body is JSON, bound as ?1.
constexpr const char* kFunnel =
    "SELECT json_extract(body, '$.game_step_id') AS step,"
    " COUNT(DISTINCT json_extract(body, '$.uid'))"
    " FROM posts WHERE path LIKE '%/api/s02/' || ?1 AND status < 400 AND json_valid(body)"
    " AND step IS NOT NULL GROUP BY step ORDER BY step";
// created_at is read as Unix seconds, so 86400 falls on 1970-01-02. A missing value gives a null
// day, which the last condition drops.
constexpr const char* kLogins =
    "SELECT date(json_extract(body, '$.created_at'), 'unixepoch') AS day, COUNT(*),"
    " COUNT(DISTINCT json_extract(body, '$.uid'))"
    " FROM posts WHERE path LIKE '%/api/s02/' || ?1 AND status < 400 AND json_valid(body)"
    " AND day IS NOT NULL GROUP BY day ORDER BY day";
// MAX and MIN with two arguments compare within one row, which splits gains from losses: changes
// of 50, -20 and 30 give 80 gained, -20 spent and 60 net. TOTAL skips nulls and returns a real
// even when nothing was added.
constexpr const char* kCurrencies =
    "SELECT json_extract(body, '$.id') AS currency, COUNT(*),"
    " TOTAL(MAX(json_extract(body, '$.change_amount'), 0)),"
    " TOTAL(MIN(json_extract(body, '$.change_amount'), 0)),"
    " TOTAL(json_extract(body, '$.change_amount'))"
    " FROM posts WHERE path LIKE '%/api/s02/' || ?1 AND status < 400 AND json_valid(body)"
    " AND currency IS NOT NULL GROUP BY currency ORDER BY currency";

using Row = std::vector<std::string>;

std::vector<Row> Query(sqlite3* db, const char* sql, const std::string& kind) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("summary query: ") + sqlite3_errmsg(db));
    // The slash before ?1 in the pattern keeps "logins" from matching a longer name that merely
    // ends the same way.
    sqlite3_bind_text(statement, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<Row> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // Totals come back as reals; whole amounts read better without ".0".
            if (sqlite3_column_type(statement, column) == SQLITE_FLOAT) {
                // The cast drops any fraction: 60.0 prints as 60, and 12.7 would print as 12.
                row.push_back(std::to_string(
                    static_cast<long long>(sqlite3_column_double(statement, column))));
            } else {
                // The text belongs to SQLite and lasts only until the next step, so it is copied
                // into the row at once. SQL null becomes an empty cell.
                const unsigned char* text = sqlite3_column_text(statement, column);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows;
}

void PrintTable(std::ostream& out, const std::string& title, const Row& header,
                const std::vector<Row>& rows) {
    // Each column is as wide as its longest cell, header included: "id" above "1001" gets width 4
    // and two spaces of padding. Widths are counted in bytes.
    std::vector<size_t> widths;
    for (const auto& name : header) widths.push_back(name.size());
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    auto line = [&](const Row& cells) {
        for (size_t i = 0; i < widths.size(); ++i) {
            std::string cell = i < cells.size() ? cells[i] : "";
            // The subtraction cannot wrap below zero, because the widths were taken over these
            // same cells.
            out << (i ? "  " : "") << std::string(widths[i] - cell.size(), ' ') << cell;
        }
        out << '\n';
    };
    out << title << '\n';
    line(header);
    if (rows.empty()) out << "(none)\n";
    for (const auto& row : rows) line(row);
    out << '\n';
}

}  // namespace

void PrintSummary(const ReportStore& store, std::ostream& out) {
    sqlite3* db = store.db();
    PrintTable(out, "Funnel (funnellogs)", {"game_step_id", "players"},
               Query(db, kFunnel, "funnellogs"));
    PrintTable(out, "Logins per day (logins, UTC)", {"day", "logins", "players"},
               Query(db, kLogins, "logins"));
    PrintTable(out, "Currency totals (resource)", {"id", "changes", "gained", "spent", "net"},
               Query(db, kCurrencies, "resource"));
}

}  // namespace collector
