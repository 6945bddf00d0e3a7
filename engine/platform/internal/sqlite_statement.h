#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qm::engine::internal {

// A prepared statement, finalized when it goes away. Empty until Prepare succeeds.
class SqliteStatement {
  public:
    SqliteStatement() = default;
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Returns an SQLite result code.
    int Prepare(sqlite3* db, const char* sql);
    sqlite3_stmt* get() const { return _statement; }

  private:
    sqlite3_stmt* _statement = nullptr;
};

// Resets a cached statement and clears its parameters at the end of a call, so that no read stays open
// between calls and no value lingers in a parameter.
class StatementUse {
  public:
    explicit StatementUse(const SqliteStatement& statement) : _statement(statement.get()) {}
    ~StatementUse();
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

  private:
    sqlite3_stmt* _statement;
};

// Binds `text` as a text parameter (index from 1), bytes as given; an empty text is never NULL.
void BindText(sqlite3_stmt* statement, int index, std::string_view text);
// The column's bytes, including any NUL inside.
std::string ColumnText(sqlite3_stmt* statement, int column);

using SqliteRow = std::vector<std::optional<std::string>>;
// Runs one statement to the end and keeps its rows as text (NULL as no value). Returns an SQLite result code.
int Query(sqlite3* db, const char* sql, std::vector<SqliteRow>& rows);

}  // namespace qm::engine::internal
