#pragma once

namespace qm::test {

// How the storage under SQLite misbehaves, each the way the system reports it to SQLite.
enum class StorageFault {
    None,
    DiskFull,            // every write fails for want of space
    IoError,             // writes and syncs fail as on a failing medium
    ReadOnlyFileSystem,  // files open read-only; nothing can be created or removed
    ReadOnlyFolder,      // a folder without write permission: existing files work, new ones cannot be made
    ReadOnlyFile,        // the database file itself opens read-only (another owner, no write permission)
    NothingOpens,        // no file can be opened at all
};

// While it exists, SQLite's default file layer passes everything to the system's own and fails the way
// `Set` says. Real files underneath: only the failures are made up.
class FaultyStorage {
  public:
    FaultyStorage();
    ~FaultyStorage();
    FaultyStorage(const FaultyStorage&) = delete;
    FaultyStorage& operator=(const FaultyStorage&) = delete;

    void Set(StorageFault fault);
};

}  // namespace qm::test
