/*
 * Wraps the SQLite calls that prepare, bind, step and read statements. SqliteStatement owns a
 * handle, StatementUse borrows one for the length of a call, and Query runs a statement of its own
 * from Prepare to the last row. StatementUse keeps the raw pointer, so it must end before its
 * SqliteStatement is prepared again or destroyed.
 */
#include "engine/platform/internal/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

namespace qm::engine::internal {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(_statement);
        _statement = std::exchange(other._statement, nullptr);
    }
    return *this;
}

int SqliteStatement::Prepare(sqlite3* db, const char* sql) {
    // Finalizing null does nothing, so a first Prepare and a repeated one take the same path.
    sqlite3_finalize(_statement);
    _statement = nullptr;
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_statement, nullptr);
}

StatementUse::~StatementUse() {
    if (_statement != nullptr) {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // A default-made string_view has a null data(), which SQLite would bind as NULL.
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away after the
    // call.
    static const char kEmpty[] = "";
    sqlite3_bind_text64(statement, index, text.empty() ? kEmpty : text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    // Text before size: this call may convert the value, and the size must be that of the
    // converted text. An integer 42 gives "42" and 2.
    const auto* bytes = sqlite3_column_text(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    if (bytes == nullptr || size <= 0) {
        return {};
    }
    return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)};
}

int Query(sqlite3* db, const char* sql, std::vector<SqliteRow>& rows) {
    rows.clear();
    SqliteStatement statement;
    if (const int rc = statement.Prepare(db, sql); rc != SQLITE_OK) {
        return rc;
    }
    const int columns = sqlite3_column_count(statement.get());
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        SqliteRow& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            // The type is asked before ColumnText, whose conversion would leave it undefined.
            if (sqlite3_column_type(statement.get(), c) == SQLITE_NULL) {
                row.emplace_back();
            } else {
                row.emplace_back(ColumnText(statement.get(), c));
            }
        }
    }
    // SQLITE_DONE is the normal end and becomes SQLITE_OK; after another code, rows still holds
    // what was read before the failure.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace qm::engine::internal
