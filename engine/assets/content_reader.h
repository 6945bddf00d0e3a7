#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/mapped_file.h"

namespace qm::engine {

// Reads authored content by path relative to the content root. Every read goes through here, so a
// packaged build can serve content from elsewhere. Paths that would leave the root (absolute, "..",
// empty segments, backslashes) are refused. Thread-safe.
class ContentReader {
  public:
    explicit ContentReader(std::filesystem::path root) : _root(std::move(root)) {}

    const std::filesystem::path& Root() const { return _root; }
    // Far above any authored file; reading and parsing a huge one would take gigabytes of memory.
    static constexpr uintmax_t kMaxFileBytes = 8u << 20;

    // The file's text, or nullopt with `error` set (also when it is larger than kMaxFileBytes).
    std::optional<std::string> Read(std::string_view relative, std::string* error = nullptr) const;
    // The file's bytes, mapped where the system can (only the pages read take memory), or nullopt with
    // `error` set. For large binary files read in parts (fonts); no size limit.
    std::optional<MappedFile> Map(std::string_view relative, std::string* error = nullptr) const;
    bool Exists(std::string_view relative) const;
    static bool IsSafeRelativePath(std::string_view relative);

    // The file of a data asset path: "templates/x" is "templates/x.json", anything else
    // "assets/<path>.json".
    static std::string AssetFile(std::string_view assetPath);

  private:
    // Where `relative` is under the root, or nullopt with `error` set when the path is refused.
    std::optional<std::filesystem::path> PathOf(std::string_view relative, std::string* error) const;

    std::filesystem::path _root;
};

}  // namespace qm::engine
