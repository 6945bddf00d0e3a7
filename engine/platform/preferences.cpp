#include "engine/platform/preferences.h"

#include <sqlite3.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/platform/internal/move_aside.h"
#include "engine/platform/internal/sqlite_statement.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace {

using internal::SqliteStatement;
using internal::StatementUse;

// Compared with the text SQLite keeps, so any change to the table is seen as a foreign file.
constexpr const char* kSchema =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, \"int\" INTEGER, "
    "real REAL, text TEXT)";
constexpr const char* kSchemaIndex = "sqlite_autoindex_preferences_1";

enum Kind : int64_t { kInt = 1, kFloat = 2, kString = 3 };

struct Failure {
    int code;
    std::string reason;
};

// Failures that say nothing about the file itself; moving it aside would lose good data.
bool IsTransient(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM;
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Row {
    int64_t kind = 0;
    std::optional<int64_t> integer;
    std::optional<double> real;
    std::optional<std::string> text;
};

std::optional<int> AsInt(const Row& row) {
    if (row.kind != kInt || !row.integer || *row.integer < std::numeric_limits<int>::min() ||
        *row.integer > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*row.integer);
}

std::optional<float> AsFloat(const Row& row) {
    if (row.kind != kFloat || !row.real || (std::isfinite(*row.real) && std::fabs(*row.real) > FLT_MAX)) {
        return std::nullopt;
    }
    return static_cast<float>(*row.real);
}

std::optional<std::string> AsString(const Row& row) {
    if (row.kind != kString) {
        return std::nullopt;
    }
    return row.text;
}

}  // namespace

struct Preferences::Impl {
    Impl(std::filesystem::path path, Log& logTo, std::filesystem::path& movedAsideTo)
        : file(std::move(path)), log(logTo), movedAside(movedAsideTo) {
        Open();
    }
    ~Impl() { Close(); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Open();
    void Close();
    std::optional<Failure> Connect(const std::string& name, bool inMemory);
    std::optional<Failure> CheckIntegrity();
    std::optional<Failure> CheckSchema(bool& empty);
    void ConnectMemory(const std::string& why);
    void Replace(const std::string& reason);

    std::optional<Row> Read(std::string_view key);
    template <class Bind>
    void Write(SqliteStatement Impl::*statement, std::string_view what, const Bind& bind);

    std::string Describe() const { return file.empty() ? std::string("in memory") : file.string(); }

    std::filesystem::path file;
    Log& log;
    std::filesystem::path& movedAside;
    sqlite3* db = nullptr;
    SqliteStatement select;
    SqliteStatement upsert;
    SqliteStatement remove;
    SqliteStatement removeAll;
    SqliteStatement keys;
};

void Preferences::Impl::Close() {
    select = {};
    upsert = {};
    remove = {};
    removeAll = {};
    keys = {};
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

std::optional<Failure> Preferences::Impl::Connect(const std::string& name, bool inMemory) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (inMemory ? SQLITE_OPEN_MEMORY : 0);
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        return Failure{rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
    }
    sqlite3_busy_timeout(db, 2000);
    // Until the file has passed its checks, closing must not fold a write-ahead log into it or remove
    // the log: a refused file and its companions are kept exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const auto run = [&](const char* sql) -> std::optional<Failure> {
        std::vector<internal::SqliteRow> rows;
        if (const int status = internal::Query(db, sql, rows); status != SQLITE_OK) {
            return Failure{status, sqlite3_errmsg(db)};
        }
        return std::nullopt;
    };

    bool empty = true;
    if (inMemory) {
        if (auto failure = run(kSchema)) {
            return failure;
        }
    } else {
        // Checks only read, so a file found damaged is moved aside exactly as it was.
        if (auto failure = CheckIntegrity()) {
            return failure;
        }
        if (auto failure = CheckSchema(empty)) {
            return failure;
        }
        // WAL with a full sync at every commit: a write that returned survives a crash or power loss.
        // The empty transaction proves the file can be written before the game relies on it.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "BEGIN IMMEDIATE"}) {
            if (auto failure = run(sql)) {
                return failure;
            }
        }
        std::optional<Failure> failure = empty ? run(kSchema) : std::nullopt;
        if (!failure) {
            failure = run("COMMIT");
        }
        if (failure) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
    }

    const std::pair<SqliteStatement*, const char*> statements[] = {
        {&select, "SELECT kind, \"int\", real, text FROM preferences WHERE key = ?1"},
        {&upsert,
         "INSERT INTO preferences (key, kind, \"int\", real, text) VALUES (?1, ?2, ?3, ?4, ?5) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, \"int\" = excluded.\"int\", "
         "real = excluded.real, text = excluded.text"},
        {&remove, "DELETE FROM preferences WHERE key = ?1"},
        {&removeAll, "DELETE FROM preferences"},
        {&keys, "SELECT key FROM preferences ORDER BY key"},
    };
    for (const auto& [statement, sql] : statements) {
        if (const int status = statement->Prepare(db, sql); status != SQLITE_OK) {
            return Failure{status, sqlite3_errmsg(db)};
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

std::optional<Failure> Preferences::Impl::CheckIntegrity() {
    std::vector<internal::SqliteRow> rows;
    if (const int status = internal::Query(db, "PRAGMA integrity_check", rows); status != SQLITE_OK) {
        return Failure{status, sqlite3_errmsg(db)};
    }
    if (rows.empty() || rows[0].empty() || rows[0][0] != "ok") {
        const bool said = !rows.empty() && !rows[0].empty() && rows[0][0];
        return Failure{SQLITE_CORRUPT, "integrity check failed: " + (said ? *rows[0][0] : std::string())};
    }
    return std::nullopt;
}

std::optional<Failure> Preferences::Impl::CheckSchema(bool& empty) {
    std::vector<internal::SqliteRow> rows;
    const int status =
        internal::Query(db, "SELECT type, name, sql FROM sqlite_master ORDER BY type DESC, name", rows);
    if (status != SQLITE_OK) {
        return Failure{status, sqlite3_errmsg(db)};
    }
    empty = rows.empty();
    const bool expected = rows.size() == 2 && rows[0][0] == "table" && rows[0][1] == "preferences" &&
                          rows[0][2] == kSchema && rows[1][0] == "index" && rows[1][1] == kSchemaIndex &&
                          !rows[1][2];
    if (!empty && !expected) {
        return Failure{SQLITE_CORRUPT, "it does not hold a preferences table"};
    }
    return std::nullopt;
}

void Preferences::Impl::ConnectMemory(const std::string& why) {
    Close();
    log.Error(fmt::format("{}; preferences are kept in memory for this run and will not be saved", why));
    if (auto failure = Connect(":memory:", true)) {
        Close();
        log.Error("Could not start an in-memory preferences store: " + failure->reason);
    }
}

void Preferences::Impl::Open() {
    if (file.empty()) {
        if (auto failure = Connect(":memory:", true)) {
            Close();
            log.Error("Could not start an in-memory preferences store: " + failure->reason);
        }
        return;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const std::optional<Failure> failure = Connect(file.string(), false);
    if (!failure) {
        return;
    }
    Close();
    if (IsTransient(failure->code)) {
        ConnectMemory(
            fmt::format("The preferences file {} could not be opened ({})", Describe(), failure->reason));
        return;
    }
    Replace(failure->reason);
}

// Moves the damaged file aside and starts a fresh store at its place.
void Preferences::Impl::Replace(const std::string& reason) {
    Close();
    if (!internal::AnyStoreFileExists(file)) {
        ConnectMemory(fmt::format("The preferences file {} could not be created ({})", Describe(), reason));
        return;
    }
    std::string moveError;
    const std::optional<std::filesystem::path> aside = internal::MoveStoreAside(file, moveError);
    if (!aside) {
        ConnectMemory(fmt::format("The preferences file {} is damaged ({}) and could not be moved aside ({})",
                                  Describe(), reason, moveError));
        return;
    }
    movedAside = *aside;
    log.Error(fmt::format(
        "The preferences file {} is damaged ({}); it was moved to {} and a fresh store was started",
        Describe(), reason, aside->string()));
    if (auto again = Connect(file.string(), false)) {
        ConnectMemory(
            fmt::format("A fresh preferences file {} could not be created ({})", Describe(), again->reason));
    }
}

std::optional<Row> Preferences::Impl::Read(std::string_view key) {
    if (select.get() == nullptr) {
        return std::nullopt;
    }
    const StatementUse use(select);
    internal::BindText(select.get(), 1, key);
    const int rc = sqlite3_step(select.get());
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            log.Error(fmt::format("Could not read the preference \"{}\" from {}: {}", key, Describe(),
                                  sqlite3_errmsg(db)));
        }
        return std::nullopt;
    }
    sqlite3_stmt* s = select.get();
    Row row;
    row.kind = sqlite3_column_int64(s, 0);
    if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
        row.integer = sqlite3_column_int64(s, 1);
    }
    const int realType = sqlite3_column_type(s, 2);
    if (realType == SQLITE_FLOAT || realType == SQLITE_INTEGER) {
        row.real = sqlite3_column_double(s, 2);
    }
    if (sqlite3_column_type(s, 3) == SQLITE_TEXT) {
        row.text = internal::ColumnText(s, 3);
    }
    return row;
}

template <class Bind>
void Preferences::Impl::Write(SqliteStatement Impl::*statement, std::string_view what, const Bind& bind) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        SqliteStatement& chosen = this->*statement;
        if (chosen.get() == nullptr) {
            return;
        }
        int rc = SQLITE_OK;
        std::string message;
        {
            const StatementUse use(chosen);
            bind(chosen.get());
            rc = sqlite3_step(chosen.get());
            if (rc != SQLITE_DONE) {
                message = sqlite3_errmsg(db);
            }
        }
        if (rc == SQLITE_DONE) {
            return;
        }
        if (attempt == 0 && IsDamage(rc) && !file.empty()) {
            Replace(message);
            continue;
        }
        log.Error(fmt::format("Could not {} in the preferences store {}: {}", what, Describe(), message));
        return;
    }
}

Preferences::Preferences(const std::filesystem::path& file, Log& log) {
    // Built here, not in the initialiser list: the store writes `_movedAside` while it opens.
    _impl = std::make_unique<Impl>(file, log, _movedAside);
}

Preferences::~Preferences() = default;

int Preferences::GetInt(std::string_view key, int fallback) const {
    const std::optional<Row> row = _impl->Read(key);
    return row ? AsInt(*row).value_or(fallback) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    const std::optional<Row> row = _impl->Read(key);
    return row ? AsFloat(*row).value_or(fallback) : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const std::optional<Row> row = _impl->Read(key);
    std::optional<std::string> value = row ? AsString(*row) : std::nullopt;
    return value ? std::move(*value) : std::string(fallback);
}

bool Preferences::HasKey(std::string_view key) const {
    return _impl->Read(key).has_value();
}

void Preferences::SetInt(std::string_view key, int value) {
    _impl->Write(&Impl::upsert, fmt::format("store the integer \"{}\"", key), [&](sqlite3_stmt* s) {
        internal::BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, kInt);
        sqlite3_bind_int64(s, 3, value);
    });
}

void Preferences::SetFloat(std::string_view key, float value) {
    _impl->Write(&Impl::upsert, fmt::format("store the float \"{}\"", key), [&](sqlite3_stmt* s) {
        internal::BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, kFloat);
        sqlite3_bind_double(s, 4, static_cast<double>(value));
    });
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    _impl->Write(&Impl::upsert, fmt::format("store the string \"{}\"", key), [&](sqlite3_stmt* s) {
        internal::BindText(s, 1, key);
        sqlite3_bind_int64(s, 2, kString);
        internal::BindText(s, 5, value);
    });
}

void Preferences::DeleteKey(std::string_view key) {
    _impl->Write(&Impl::remove, fmt::format("delete \"{}\"", key),
                 [&](sqlite3_stmt* s) { internal::BindText(s, 1, key); });
}

void Preferences::DeleteAll() {
    _impl->Write(&Impl::removeAll, "delete every preference", [](sqlite3_stmt*) {});
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> out;
    SqliteStatement& keys = _impl->keys;
    if (keys.get() == nullptr) {
        return out;
    }
    const StatementUse use(keys);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(keys.get())) == SQLITE_ROW) {
        if (sqlite3_column_type(keys.get(), 0) != SQLITE_NULL) {
            out.push_back(internal::ColumnText(keys.get(), 0));
        }
    }
    if (rc != SQLITE_DONE) {
        _impl->log.Error(fmt::format("Could not list the preferences in {}: {}", _impl->Describe(),
                                     sqlite3_errmsg(_impl->db)));
    }
    return out;
}

std::optional<std::string> Preferences::ValueText(std::string_view key) const {
    const std::optional<Row> row = _impl->Read(key);
    if (!row) {
        return std::nullopt;
    }
    if (const auto value = AsInt(*row)) {
        return std::to_string(*value);
    }
    if (const auto value = AsFloat(*row)) {
        return fmt::format("{}", *value);
    }
    return AsString(*row);
}

}  // namespace qm::engine
