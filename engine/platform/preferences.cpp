#include "engine/platform/preferences.h"

#include <sqlite3.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <system_error>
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
using Clock = std::chrono::steady_clock;

// Compared with the text SQLite keeps, so any change to the table is seen as a foreign file.
constexpr const char* kSchema =
    "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, \"int\" INTEGER, "
    "real REAL, text TEXT)";
constexpr const char* kSchemaIndex = "sqlite_autoindex_preferences_1";

// How long one attempt waits for another program's lock. A write in the frame loop waits only a few
// milliseconds and is retried later; opening and the last save at exit may wait longer.
constexpr int kWriteWaitMs = 5;
constexpr int kOpenWaitMs = 250;
constexpr int kExitWaitMs = 2000;
constexpr auto kRetryEvery = std::chrono::milliseconds(250);
// A lock that keeps a write waiting this long is told to the player like any other failure.
constexpr auto kLockIsAProblemAfter = std::chrono::seconds(3);

enum Kind : int64_t { kInt = 1, kFloat = 2, kString = 3 };

struct Failure {
    int code;
    std::string reason;
};

// Trouble with the storage under the file (a full disk, I/O, permissions, a read-only medium, locks)
// says nothing about the data in it: moving the file aside would lose good progress. Every other
// failure while opening means the file cannot be used as it is (not a database, a malformed image,
// an unsupported format) and is treated as damage.
bool IsStorageTrouble(int code) {
    switch (code & 0xff) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:
        case SQLITE_NOMEM:
        case SQLITE_NOLFS:
            return true;
        default:
            return false;
    }
}

bool IsDamage(int code) {
    return !IsStorageTrouble(code);
}

// Once the file is open and proved sound, only SQLite's own verdict counts as damage.
bool IsCorrupt(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsLock(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

struct Row {
    int64_t kind = 0;
    std::optional<int64_t> integer;
    std::optional<double> real;
    std::optional<std::string> text;
};

using Values = std::map<std::string, Row, std::less<>>;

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

bool IsFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ec));
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The file format write version in the database header (byte 18); 0 when it cannot be read.
int WriteVersionOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char header[19] = {};
    if (!in.read(header, sizeof header)) {
        return 0;
    }
    return static_cast<unsigned char>(header[18]);
}

}  // namespace

struct Preferences::Impl {
    Impl(std::filesystem::path path, Log& logTo, std::filesystem::path& movedAsideTo)
        : file(std::move(path)), log(logTo), movedAside(movedAsideTo) {
        Open();
    }
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void Open();
    void Close();
    std::optional<Failure> Connect(bool create, Values& loaded);
    std::optional<Failure> CheckIntegrity();
    std::optional<Failure> CheckSchema(bool& empty);
    std::optional<Failure> LoadRows(Values& loaded);
    bool ReadWhatCanBeRead();
    bool MoveAsideAndStartFresh(const std::string& reason);
    bool Reconnect();
    bool Flush();
    std::optional<Failure> WriteDirty();
    void Changed(std::optional<std::string_view> key);
    void CannotSave(const std::string& reason, bool lock);
    void SavedAgain();

    bool Pending() const { return dirtyAll || !dirty.empty(); }
    std::string Describe() const { return file.empty() ? std::string("in memory") : file.string(); }

    std::filesystem::path file;
    Log& log;
    std::filesystem::path& movedAside;
    // An open connection that has proved it can write, or null while the file is out of reach.
    sqlite3* db = nullptr;
    SqliteStatement upsert;
    SqliteStatement remove;
    SqliteStatement removeAll;

    // What the game sees: the file's values with every later change applied.
    Values values;
    // Keys changed in memory and not yet on disk; `dirtyAll` when the table must be emptied first.
    std::set<std::string, std::less<>> dirty;
    bool dirtyAll = false;

    // The file existed at open but nothing could be read from it: what the game wrote since was
    // worked out from defaults, so the file's own values win once it can be read.
    bool unreadAtOpen = false;
    std::string problem;
    int problemCount = 0;
    bool lockWaiting = false;
    Clock::time_point pendingSince{};
    Clock::time_point nextRetry{};
};

Preferences::Impl::~Impl() {
    if (!file.empty() && Pending()) {
        if (db != nullptr) {
            sqlite3_busy_timeout(db, kExitWaitMs);
        }
        if (!Flush()) {
            log.Error(fmt::format("Changed preferences could not be saved to {} before closing ({})",
                                  Describe(),
                                  problem.empty() ? std::string("another program holds the file") : problem));
        }
    }
    Close();
}

void Preferences::Impl::Close() {
    upsert = {};
    remove = {};
    removeAll = {};
    if (db != nullptr) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
}

std::optional<Failure> Preferences::Impl::Connect(bool create, Values& loaded) {
    // Never SQLITE_OPEN_CREATE over a file that exists: a file that cannot be opened now must not be
    // replaced by an empty store.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        Failure failure{rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
        if (db != nullptr) {
            failure.code = sqlite3_extended_errcode(db);
        }
        return failure;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMs);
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

    // Checks only read, so a file found damaged is moved aside exactly as it was.
    bool empty = true;
    if (auto failure = CheckIntegrity()) {
        return failure;
    }
    if (auto failure = CheckSchema(empty)) {
        return failure;
    }
    if (!empty) {
        if (auto failure = LoadRows(loaded)) {
            return failure;
        }
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // A header that asks for a newer writer is the file's own doing, not the storage's.
        if (WriteVersionOf(file) > 2) {
            return Failure{SQLITE_CORRUPT, "its format is newer than this game can write"};
        }
        return Failure{SQLITE_READONLY, "the file is read-only"};
    }
    // WAL with a full sync at every commit: a write that returned survives a crash or power loss.
    // The transaction proves the file can be written before the game relies on it.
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

    const std::pair<SqliteStatement*, const char*> statements[] = {
        {&upsert,
         "INSERT INTO preferences (key, kind, \"int\", real, text) VALUES (?1, ?2, ?3, ?4, ?5) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, \"int\" = excluded.\"int\", "
         "real = excluded.real, text = excluded.text"},
        {&remove, "DELETE FROM preferences WHERE key = ?1"},
        {&removeAll, "DELETE FROM preferences"},
    };
    for (const auto& [statement, sql] : statements) {
        if (const int status = statement->Prepare(db, sql); status != SQLITE_OK) {
            return Failure{status, sqlite3_errmsg(db)};
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db, kWriteWaitMs);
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

std::optional<Failure> Preferences::Impl::LoadRows(Values& loaded) {
    loaded.clear();
    SqliteStatement all;
    if (const int rc = all.Prepare(db, "SELECT key, kind, \"int\", real, text FROM preferences");
        rc != SQLITE_OK) {
        return Failure{rc, sqlite3_errmsg(db)};
    }
    sqlite3_stmt* s = all.get();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
            continue;
        }
        Row row;
        row.kind = sqlite3_column_int64(s, 1);
        if (sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
            row.integer = sqlite3_column_int64(s, 2);
        }
        const int realType = sqlite3_column_type(s, 3);
        if (realType == SQLITE_FLOAT || realType == SQLITE_INTEGER) {
            row.real = sqlite3_column_double(s, 3);
        }
        if (sqlite3_column_type(s, 4) == SQLITE_TEXT) {
            row.text = internal::ColumnText(s, 4);
        }
        loaded.insert_or_assign(internal::ColumnText(s, 0), std::move(row));
    }
    if (rc != SQLITE_DONE) {
        return Failure{rc, sqlite3_errmsg(db)};
    }
    return std::nullopt;
}

// The file cannot be written: read it without writing anything, the companions included. A file on a
// read-only medium whose shared-memory index cannot be made is read as it stands.
bool Preferences::Impl::ReadWhatCanBeRead() {
    const std::string uri = "file:" + file.string();
    for (const bool immutable : {false, true}) {
        sqlite3* reader = nullptr;
        const std::string name = immutable ? uri + "?immutable=1" : file.string();
        const int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &reader, flags, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(reader, kOpenWaitMs);
            std::swap(db, reader);
            bool empty = true;
            Values loaded;
            const bool read = !CheckIntegrity() && !CheckSchema(empty) && (empty || !LoadRows(loaded));
            std::swap(db, reader);
            sqlite3_close_v2(reader);
            if (read) {
                values = std::move(loaded);
                return true;
            }
        } else {
            sqlite3_close_v2(reader);
        }
    }
    log.Warning(
        fmt::format("The preferences file {} could not be read; the game starts from defaults", Describe()));
    return false;
}

// Moves the damaged file aside and starts a fresh store at its place, holding what the game has in
// memory. Returns whether the fresh store is open.
bool Preferences::Impl::MoveAsideAndStartFresh(const std::string& reason) {
    Close();
    std::string moveError;
    const std::optional<std::filesystem::path> aside = internal::MoveStoreAside(file, moveError);
    if (!aside) {
        CannotSave(fmt::format("it is damaged ({}) and could not be moved aside ({})", reason, moveError),
                   false);
        return false;
    }
    movedAside = *aside;
    log.Error(fmt::format(
        "The preferences file {} is damaged ({}); it was moved to {} and a fresh store was started",
        Describe(), reason, aside->string()));
    Values none;
    if (auto again = Connect(true, none)) {
        Close();
        CannotSave(fmt::format("a fresh file could not be created ({})", again->reason), false);
        return false;
    }
    dirtyAll = true;
    for (const auto& [key, row] : values) {
        dirty.insert(key);
    }
    return true;
}

void Preferences::Impl::Open() {
    if (file.empty()) {
        return;
    }
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (IsFolder(file)) {
        MoveAsideAndStartFresh("a folder is in its place");
        return;
    }
    Values loaded;
    const std::optional<Failure> failure = Connect(!Exists(file), loaded);
    if (!failure) {
        values = std::move(loaded);
        return;
    }
    Close();
    if (IsDamage(failure->code)) {
        MoveAsideAndStartFresh(failure->reason);
        return;
    }
    if (!loaded.empty()) {
        values = std::move(loaded);
    } else if (Exists(file)) {
        unreadAtOpen = !ReadWhatCanBeRead();
    }
    CannotSave(failure->reason, false);
}

// Opens the file again after it was out of reach, and takes from it every value the game has not
// changed since.
bool Preferences::Impl::Reconnect() {
    if (IsFolder(file)) {
        return MoveAsideAndStartFresh("a folder is in its place");
    }
    Values fromFile;
    const std::optional<Failure> failure = Connect(!Exists(file), fromFile);
    if (failure) {
        Close();
        if (IsDamage(failure->code)) {
            return MoveAsideAndStartFresh(failure->reason);
        }
        CannotSave(failure->reason, IsLock(failure->code));
        return false;
    }
    if (unreadAtOpen) {
        unreadAtOpen = false;
        dirtyAll = false;
        for (auto& [key, row] : fromFile) {
            dirty.erase(key);
            values.insert_or_assign(key, std::move(row));
        }
    } else if (!dirtyAll) {
        for (auto& [key, row] : values) {
            // Read from the file earlier, shown to the player: keep it even if the file lost it since.
            if (!dirty.count(key) && !fromFile.count(key)) {
                dirty.insert(key);
            }
        }
        for (auto& [key, row] : fromFile) {
            if (!dirty.count(key)) {
                values.insert_or_assign(key, std::move(row));
            }
        }
    }
    return true;
}

std::optional<Failure> Preferences::Impl::WriteDirty() {
    const auto step = [&](SqliteStatement& statement, auto bind) -> std::optional<Failure> {
        const StatementUse use(statement);
        bind(statement.get());
        if (const int rc = sqlite3_step(statement.get()); rc != SQLITE_DONE) {
            return Failure{rc, sqlite3_errmsg(db)};
        }
        return std::nullopt;
    };
    if (const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return Failure{rc, sqlite3_errmsg(db)};
    }
    std::optional<Failure> failure;
    if (dirtyAll) {
        failure = step(removeAll, [](sqlite3_stmt*) {});
    }
    for (auto key = dirty.begin(); !failure && key != dirty.end(); ++key) {
        const auto found = values.find(*key);
        if (found == values.end()) {
            failure = step(remove, [&](sqlite3_stmt* s) { internal::BindText(s, 1, *key); });
            continue;
        }
        const Row& row = found->second;
        failure = step(upsert, [&](sqlite3_stmt* s) {
            internal::BindText(s, 1, *key);
            sqlite3_bind_int64(s, 2, row.kind);
            if (row.integer) {
                sqlite3_bind_int64(s, 3, *row.integer);
            }
            if (row.real) {
                sqlite3_bind_double(s, 4, *row.real);
            }
            if (row.text) {
                internal::BindText(s, 5, *row.text);
            }
        });
    }
    if (!failure) {
        if (const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            failure = Failure{rc, sqlite3_errmsg(db)};
        }
    }
    if (failure && sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return failure;
}

// Writes every held change in one transaction, so the file never holds half of them.
bool Preferences::Impl::Flush() {
    nextRetry = Clock::now() + kRetryEvery;
    if (db == nullptr && !Reconnect()) {
        return false;
    }
    for (int attempt = 0; attempt < 2 && Pending(); ++attempt) {
        std::optional<Failure> failure = WriteDirty();
        if (!failure) {
            dirty.clear();
            dirtyAll = false;
            SavedAgain();
            return true;
        }
        if (IsCorrupt(failure->code) && attempt == 0) {
            if (!MoveAsideAndStartFresh(failure->reason)) {
                return false;
            }
            continue;
        }
        CannotSave(failure->reason, IsLock(failure->code));
        return false;
    }
    if (!Pending()) {
        SavedAgain();
    }
    return !Pending();
}

void Preferences::Impl::Changed(std::optional<std::string_view> key) {
    if (file.empty()) {
        return;
    }
    if (!Pending()) {
        pendingSince = Clock::now();
    }
    if (key) {
        dirty.emplace(*key);
    } else {
        dirty.clear();
        dirtyAll = true;
    }
    // While saving fails, a write waits for the next retry rather than paying for a failing attempt.
    if (problem.empty() || Clock::now() >= nextRetry) {
        Flush();
    }
}

void Preferences::Impl::CannotSave(const std::string& reason, bool lock) {
    lockWaiting = lock;
    if (!problem.empty()) {
        return;
    }
    if (lock && Clock::now() - pendingSince < kLockIsAProblemAfter) {
        return;
    }
    problem = lock ? "another program holds the file" : reason;
    ++problemCount;
    log.Error(fmt::format(
        "The preferences file {} cannot be written ({}); progress is kept in memory and saving is retried",
        Describe(), problem));
}

void Preferences::Impl::SavedAgain() {
    lockWaiting = false;
    if (!problem.empty()) {
        problem.clear();
        log.Info(fmt::format("Preferences are saved to {} again", Describe()));
    }
}

Preferences::Preferences(const std::filesystem::path& file, Log& log) {
    // Built here, not in the initialiser list: the store writes `_movedAside` while it opens.
    _impl = std::make_unique<Impl>(file, log, _movedAside);
}

Preferences::~Preferences() = default;

namespace {

const Row* Find(const Values& values, std::string_view key) {
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int fallback) const {
    const Row* row = Find(_impl->values, key);
    return row ? AsInt(*row).value_or(fallback) : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    const Row* row = Find(_impl->values, key);
    return row ? AsFloat(*row).value_or(fallback) : fallback;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const Row* row = Find(_impl->values, key);
    std::optional<std::string> value = row ? AsString(*row) : std::nullopt;
    return value ? std::move(*value) : std::string(fallback);
}

bool Preferences::HasKey(std::string_view key) const {
    return Find(_impl->values, key) != nullptr;
}

void Preferences::SetInt(std::string_view key, int value) {
    Row row;
    row.kind = kInt;
    row.integer = value;
    _impl->values.insert_or_assign(std::string(key), std::move(row));
    _impl->Changed(key);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Row row;
    row.kind = kFloat;
    row.real = static_cast<double>(value);
    _impl->values.insert_or_assign(std::string(key), std::move(row));
    _impl->Changed(key);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Row row;
    row.kind = kString;
    row.text = std::string(value);
    _impl->values.insert_or_assign(std::string(key), std::move(row));
    _impl->Changed(key);
}

void Preferences::DeleteKey(std::string_view key) {
    if (const auto found = _impl->values.find(key); found != _impl->values.end()) {
        _impl->values.erase(found);
    }
    _impl->Changed(key);
}

void Preferences::DeleteAll() {
    _impl->values.clear();
    _impl->Changed(std::nullopt);
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> out;
    out.reserve(_impl->values.size());
    for (const auto& [key, row] : _impl->values) {
        out.push_back(key);
    }
    return out;
}

std::optional<std::string> Preferences::ValueText(std::string_view key) const {
    const Row* row = Find(_impl->values, key);
    if (row == nullptr) {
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

bool Preferences::AllSaved() const {
    return !_impl->Pending();
}

const std::string& Preferences::SaveProblem() const {
    return _impl->problem;
}

int Preferences::SaveProblemCount() const {
    return _impl->problemCount;
}

void Preferences::KeepSaving() {
    if (!_impl->Pending() || Clock::now() < _impl->nextRetry) {
        return;
    }
    _impl->Flush();
}

bool Preferences::SaveNow() {
    if (!_impl->Pending()) {
        return true;
    }
    return _impl->Flush();
}

}  // namespace qm::engine
