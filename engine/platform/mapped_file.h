#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm::engine {

// A file's bytes, read only: mapped into memory where the system can, so only the pages that are
// read take memory (a font of which a screen uses a few dozen glyphs); or bytes held in memory (a
// file that cannot be mapped, text handed over by a caller). Move-only; the bytes live as long as it.
class MappedFile {
  public:
    MappedFile() = default;
    // Holds `bytes` in memory.
    explicit MappedFile(std::string bytes);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The whole file, or nullopt with `error` set when it cannot be opened or is not a regular file.
    // An empty file gives empty bytes.
    static std::optional<MappedFile> Open(const std::filesystem::path& file, std::string* error = nullptr);

    std::string_view Bytes() const;
    bool Empty() const { return Bytes().empty(); }
    // Whether the bytes are the system's mapping of the file (false for bytes held in memory).
    bool IsMapped() const { return _map != nullptr; }

  private:
    void Release();

    void* _map = nullptr;
    size_t _mapSize = 0;
    std::string _held;
};

}  // namespace qm::engine
