#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qm::engine::internal {

// Whether the store file or any of its companions (`-wal`, `-shm`, `-journal`) is present.
bool AnyStoreFileExists(const std::filesystem::path& file);

// Renames `file` and its companions to `<file>.corrupt-<UTC time>[-n]` (companions keep their suffix
// after the new name), choosing a name no file has. Nothing is ever deleted. Returns the new name, or
// nothing with `error` set if a rename failed.
std::optional<std::filesystem::path> MoveStoreAside(const std::filesystem::path& file, std::string& error);

}  // namespace qm::engine::internal
