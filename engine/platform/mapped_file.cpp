/*
 * Offers a file's bytes through one view, whether they are mapped or held in a string. Open tries
 * mmap first and falls back to reading the file into _held; Bytes returns the mapping when _map is
 * set and _held otherwise. Release drops both and serves the destructor and move assignment alike.
 */
#include "engine/platform/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::engine {

namespace {

// Reads errno, so call it before ::close or another system call can overwrite the cause.
std::string Reason(const std::filesystem::path& file, const char* what) {
    return "cannot " + std::string(what) + " \"" + file.string() + "\": " + std::strerror(errno);
}

}  // namespace

MappedFile::MappedFile(std::string bytes) : _held(std::move(bytes)) {}

MappedFile::~MappedFile() {
    Release();
}

// The source's pointer is nulled so that the mapping is unmapped once. A short string may store
// its bytes inside the object, so take a new view from Bytes after a move.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : _map(std::exchange(other._map, nullptr)),
      _mapSize(std::exchange(other._mapSize, 0)),
      _held(std::move(other._held)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        // The old mapping goes first, or its address would be lost; the self check above keeps
        // this from dropping the very bytes being moved.
        Release();
        _map = std::exchange(other._map, nullptr);
        _mapSize = std::exchange(other._mapSize, 0);
        _held = std::move(other._held);
    }
    return *this;
}

void MappedFile::Release() {
    if (_map) {
        munmap(_map, _mapSize);
        _map = nullptr;
        _mapSize = 0;
    }
    _held.clear();
}

std::string_view MappedFile::Bytes() const {
    if (_map) {
        return {static_cast<const char*>(_map), _mapSize};
    }
    return _held;
}

std::optional<MappedFile> MappedFile::Open(const std::filesystem::path& file, std::string* error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) {
            *error = Reason(file, "open");
        }
        return std::nullopt;
    }
    struct stat info {};
    const bool statted = fstat(fd, &info) == 0;
    // A folder can be opened read-only, so it is turned away here. errno tells something only when
    // fstat itself failed, hence the two messages.
    if (!statted || !S_ISREG(info.st_mode)) {
        if (error) {
            *error =
                statted ? "cannot read \"" + file.string() + "\": not a regular file" : Reason(file, "read");
        }
        ::close(fd);
        return std::nullopt;
    }
    MappedFile result;
    // mmap refuses a length of zero, so an empty file keeps the default result: empty bytes, not
    // mapped.
    if (info.st_size > 0) {
        const auto size = static_cast<size_t>(info.st_size);
        void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            // The mapping outlives the descriptor, which is closed below.
            result._map = map;
            result._mapSize = size;
        } else {
            // Some file systems cannot map; the bytes are then read whole.
            std::ifstream in(file, std::ios::binary);
            std::ostringstream out;
            out << in.rdbuf();
            result._held = out.str();
            // A short read is an error, not a shorter file: 1000 bytes where fstat said 4096 gives
            // nullopt.
            if (result._held.size() != size) {
                if (error) {
                    *error = "cannot read \"" + file.string() + "\" whole";
                }
                ::close(fd);
                return std::nullopt;
            }
        }
    }
    ::close(fd);
    return result;
}

}  // namespace qm::engine
