#pragma once

#include <filesystem>

namespace qm::analytics::internal {

// The process-wide crash hooks. While installed, an uncaught exception (the terminate handler) or a
// fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) appends one fatal record to the crash
// file, then the previous handler runs, so the process still ends as it would have. Only the first
// failure of a process is recorded. Handlers are process-wide by nature: the last owner to install
// them chooses the file, and only that owner's removal puts the previous handlers back.
// Thread-safe.

// False (nothing installed) when the file cannot be opened for appending.
bool InstallCrashRecorder(const std::filesystem::path& file, const void* owner);
void RemoveCrashRecorder(const void* owner);

}  // namespace qm::analytics::internal
