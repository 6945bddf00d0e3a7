/*
 * Turns a content name into a file under the root and hands back its text or a mapping of it. Read
 * and Map both get their location from PathOf, which joins a name to the root only after
 * IsSafeRelativePath accepts it; Exists makes the same check itself. A failure is an empty
 * optional, with a message when the caller passed somewhere to put it.
 */
#include "engine/assets/content_reader.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>
#include <sstream>

namespace qm::engine {

bool ContentReader::IsSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string_view::npos ||
        relative.find('\0') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "fonts/" the second pass
    // starts at 6, the size, finds an empty segment and refuses the name.
    while (start <= relative.size()) {
        const size_t slash = relative.find('/', start);
        const std::string_view segment =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

std::string ContentReader::AssetFile(std::string_view assetPath) {
    // With position 0, rfind is a prefix test: "templates/door" gives "templates/door.json", while
    // "audio/hit" gives "assets/audio/hit.json".
    if (assetPath.rfind("templates/", 0) == 0) {
        return std::string(assetPath) + ".json";
    }
    return "assets/" + std::string(assetPath) + ".json";
}

std::optional<std::filesystem::path> ContentReader::PathOf(std::string_view relative,
                                                           std::string* error) const {
    if (!IsSafeRelativePath(relative)) {
        if (error) {
            *error = "refused content path \"" + std::string(relative) + "\"";
        }
        return std::nullopt;
    }
    return _root / std::filesystem::path(relative);
}

std::optional<std::string> ContentReader::Read(std::string_view relative, std::string* error) const {
    const std::optional<std::filesystem::path> path = PathOf(relative, error);
    if (!path) {
        return std::nullopt;
    }
    const std::filesystem::path& file = *path;
    // Binary mode keeps every byte as stored; audio clips are read through here too, and newline
    // translation would corrupt them.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) {
            *error = "cannot read \"" + std::string(relative) + "\"";
        }
        return std::nullopt;
    }
    std::error_code ec;
    // Checked before any content is buffered. The limit is 8 << 20 = 8388608 bytes, and a file of
    // exactly that size is still accepted.
    if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxFileBytes) {
        if (error) {
            *error = fmt::format("\"{}\" is {} bytes, more than the {} a content file may hold", relative,
                                 size, kMaxFileBytes);
        }
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit of `text`, but str() still returns an
    // empty string, so the caller gets a value and not nullopt.
    text << in.rdbuf();
    return text.str();
}

std::optional<MappedFile> ContentReader::Map(std::string_view relative, std::string* error) const {
    const std::optional<std::filesystem::path> path = PathOf(relative, error);
    if (!path) {
        return std::nullopt;
    }
    std::optional<MappedFile> file = MappedFile::Open(*path);
    if (!file && error) {
        *error = "cannot read \"" + std::string(relative) + "\"";
    }
    return file;
}

bool ContentReader::Exists(std::string_view relative) const {
    // The error_code overload turns a failed lookup into false where the other one would throw.
    std::error_code ec;
    return IsSafeRelativePath(relative) && std::filesystem::is_regular_file(_root / relative, ec);
}

}  // namespace qm::engine
