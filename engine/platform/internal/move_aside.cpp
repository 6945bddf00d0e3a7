/*
 * Gets a database file and the side files that belong to it out of the way by renaming them under
 * one new name. MoveStoreAside builds that name from the UTC time, uses AnyStoreFileExists to step
 * past names in use, then renames whichever files are present. No state is kept between calls; the
 * file system is asked afresh each time.
 */
#include "engine/platform/internal/move_aside.h"

#include <ctime>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace qm::engine::internal {

namespace {

// Files next to the database that belong to it; a stale one must never meet a fresh database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::filesystem::path& path) {
    // The link itself is looked at, not its target, so a dangling link still occupies its name.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path out = path;
    out += std::string(suffix);
    return out;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

bool AnyStoreFileExists(const std::filesystem::path& file) {
    bool found = Exists(file);
    for (const char* companion : kCompanions) {
        found = found || Exists(WithSuffix(file, companion));
    }
    return found;
}

std::optional<std::filesystem::path> MoveStoreAside(const std::filesystem::path& file, std::string& error) {
    const std::filesystem::path base = WithSuffix(file, ".corrupt-" + UtcTimestamp());
    std::filesystem::path aside = base;
    // With the base name taken, n = 1 tries base-1, then n = 2 tries base-2; each try starts from
    // base, so suffixes do not pile up. A leftover companion alone also rules a name out.
    for (int n = 1; AnyStoreFileExists(aside); ++n) {
        aside = WithSuffix(
            base, std::string(1, '-').append(std::to_string(n)));  // not "-" + …: a false -Wrestrict at -O3
    }
    // The main file first: if that fails, nothing has moved.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves = {{file, aside}};
    for (const char* companion : kCompanions) {
        moves.emplace_back(WithSuffix(file, companion), WithSuffix(aside, companion));
    }
    for (const auto& [from, to] : moves) {
        // Companions come and go with the database's use, so a missing one is no failure.
        if (!Exists(from)) {
            continue;
        }
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            error = from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

}  // namespace qm::engine::internal
