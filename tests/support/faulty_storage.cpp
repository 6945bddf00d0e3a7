/*
 * Puts a file layer of its own in front of SQLite's default one, so that tests can make storage
 * fail on demand. Once a FaultyStorage has registered the layer, a database opened without naming
 * another one comes through Open, which opens the real file behind the shim's and installs
 * kMethods for the calls that follow. All of it shares one fault, read afresh on each call that
 * can fail. A write, truncate or sync fault therefore hits files that are already open, while the
 * read-only faults and NothingOpens act when a file is opened, deleted or asked about.
 */
#include "tests/support/faulty_storage.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qm::test {

namespace {

// Atomic, so a test can switch the fault while another thread is inside SQLite.
std::atomic<StorageFault> g_fault{StorageFault::None};
// Looked up once and then kept. Asking for the default again while the shim is registered would
// return the shim itself, and each call would forward to itself without end.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps a pointer to this structure and makes no copy, so it must outlive the registration.
sqlite3_vfs g_shim{};

// Each file opened through the shim: its own methods first, the real file right behind it.
struct ShimFile {
    // Must stay the first member: SQLite knows the object only as an sqlite3_file and reads the
    // method table from its start, and Shim casts the same pointer back.
    sqlite3_file base;
    // The address just past this struct. SQLite allocates szOsFile bytes per file, which the
    // constructor sets to both sizes added up: with 8 bytes here and 120 for the real file, it
    // allocates 128 and the real file starts at byte 8.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* Shim(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file);
}

int Close(sqlite3_file* f) {
    sqlite3_file* real = Shim(f)->real();
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Shim(f)->real()->pMethods->xRead(Shim(f)->real(), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // A full disk stops writes alone; reads, truncates and syncs still reach the real file.
    // Nothing of a failed write gets to the disk.
    switch (g_fault.load()) {
        case StorageFault::DiskFull:
            return SQLITE_FULL;
        case StorageFault::IoError:
            return SQLITE_IOERR_WRITE;
        default:
            return Shim(f)->real()->pMethods->xWrite(Shim(f)->real(), buffer, amount, offset);
    }
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // Only IoError fails here, as cutting a file shorter needs no free space.
    if (g_fault.load() == StorageFault::IoError) {
        return SQLITE_IOERR_TRUNCATE;
    }
    return Shim(f)->real()->pMethods->xTruncate(Shim(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (g_fault.load() == StorageFault::IoError) {
        return SQLITE_IOERR_FSYNC;
    }
    return Shim(f)->real()->pMethods->xSync(Shim(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Shim(f)->real()->pMethods->xFileSize(Shim(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) {
    return Shim(f)->real()->pMethods->xLock(Shim(f)->real(), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Shim(f)->real()->pMethods->xUnlock(Shim(f)->real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Shim(f)->real()->pMethods->xCheckReservedLock(Shim(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Shim(f)->real()->pMethods->xFileControl(Shim(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Shim(f)->real()->pMethods->xSectorSize(Shim(f)->real());
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Shim(f)->real()->pMethods->xDeviceCharacteristics(Shim(f)->real());
}
// The four shared-memory methods are what version 2 adds to version 1. SQLite uses them for the
// index of a write-ahead log, so they are forwarded to keep that journal mode available.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Shim(f)->real()->pMethods->xShmMap(Shim(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Shim(f)->real()->pMethods->xShmLock(Shim(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Shim(f)->real()->pMethods->xShmBarrier(Shim(f)->real());
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Shim(f)->real()->pMethods->xShmUnmap(Shim(f)->real(), deleteFlag);
}

// Version 2 methods: no memory mapping, so every write goes through `Write`.
const sqlite3_io_methods kMethods = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

// SQLite passes a null name for temporary files, which counts as not existing. The error_code form
// keeps a failed lookup from throwing through SQLite's C code.
bool Exists(const char* name) {
    std::error_code ec;
    return name != nullptr && std::filesystem::exists(name, ec);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    ShimFile* shim = Shim(file);
    // SQLite closes a file whose method table is set even when opening it failed, so the table
    // stays null on every failing return below.
    shim->base.pMethods = nullptr;
    // Clears the real file's part too, so Close finds a null table there unless the real layer
    // sets one.
    std::memset(shim->real(), 0, static_cast<size_t>(g_real->szOsFile));
    const StorageFault fault = g_fault.load();
    const bool exists = Exists(name);
    const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    switch (fault) {
        case StorageFault::NothingOpens:
            return SQLITE_CANTOPEN;
        case StorageFault::ReadOnlyFileSystem:
        case StorageFault::ReadOnlyFolder:
            if (!exists) {
                return SQLITE_CANTOPEN;
            }
            // Only the access bits change: READWRITE and CREATE are dropped and READONLY is added,
            // while bits such as MAIN_DB stay. A read-only folder skips this, since files already
            // in it can still be written.
            if (fault == StorageFault::ReadOnlyFileSystem && (flags & SQLITE_OPEN_READWRITE)) {
                flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
            }
            break;
        case StorageFault::ReadOnlyFile:
            // Journals and other side files keep their write access, and a database that does not
            // exist yet is created as usual.
            if (mainDb && exists && (flags & SQLITE_OPEN_READWRITE)) {
                flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
            }
            break;
        default:
            break;
    }
    const int rc = g_real->xOpen(g_real, name, shim->real(), flags, outFlags);
    if (rc == SQLITE_OK) {
        shim->base.pMethods = &kMethods;
    }
    return rc;
}

// Removing a file changes its folder, so both folder-wide faults refuse it, while ReadOnlyFile
// does not.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    const StorageFault fault = g_fault.load();
    if (fault == StorageFault::ReadOnlyFileSystem || fault == StorageFault::ReadOnlyFolder) {
        return SQLITE_IOERR_DELETE;
    }
    return g_real->xDelete(g_real, name, syncDir);
}

// The real layer answers first. Under the folder-wide faults only the question about write access
// is turned into a no; a question about existence keeps its true answer, because the files are
// still there.
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = g_real->xAccess(g_real, name, flags, out);
    const StorageFault fault = g_fault.load();
    if (rc == SQLITE_OK && flags == SQLITE_ACCESS_READWRITE &&
        (fault == StorageFault::ReadOnlyFileSystem || fault == StorageFault::ReadOnlyFolder)) {
        *out = 0;
    }
    return rc;
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return g_real->xFullPathname(g_real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    g_real->xDlError(g_real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_real->xDlSym(g_real, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) {
    g_real->xDlClose(g_real, handle);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return g_real->xRandomness(g_real, size, out);
}
int Sleep(sqlite3_vfs*, int micros) {
    return g_real->xSleep(g_real, micros);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

FaultyStorage::FaultyStorage() {
    g_fault = StorageFault::None;
    if (g_real == nullptr) {
        g_real = sqlite3_vfs_find(nullptr);
        // Version 2 is the first with xCurrentTimeInt64, which is filled in below.
        g_shim.iVersion = 2;
        g_shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
        g_shim.mxPathname = g_real->mxPathname;
        g_shim.zName = "faulty-storage";
        g_shim.xOpen = Open;
        g_shim.xDelete = Delete;
        g_shim.xAccess = Access;
        g_shim.xFullPathname = FullPathname;
        g_shim.xDlOpen = DlOpen;
        g_shim.xDlError = DlError;
        g_shim.xDlSym = DlSym;
        g_shim.xDlClose = DlClose;
        g_shim.xRandomness = Randomness;
        g_shim.xSleep = Sleep;
        g_shim.xCurrentTime = CurrentTime;
        g_shim.xGetLastError = GetLastError;
        g_shim.xCurrentTimeInt64 = CurrentTimeInt64;
    }
    // The 1 makes the shim the default. This runs for each object, not just the first, because the
    // destructor takes the shim out again.
    sqlite3_vfs_register(&g_shim, 1);
}

// Objects must not overlap in time: the first to go would clear the fault and remove the shim for
// the other as well.
FaultyStorage::~FaultyStorage() {
    g_fault = StorageFault::None;
    sqlite3_vfs_unregister(&g_shim);
    // Names the real layer as default again instead of leaving the choice to SQLite.
    sqlite3_vfs_register(g_real, 1);
}

void FaultyStorage::Set(StorageFault fault) {
    g_fault = fault;
}

}  // namespace qm::test
