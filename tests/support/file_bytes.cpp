/*
 * Moves whole files to and from strings through C streams in binary mode, so zero bytes and line
 * ends pass unchanged.
 */
#include "tests/support/file_bytes.h"

#include <cstdio>
#include <memory>

namespace qm::test {

namespace {

// unique_ptr skips the deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return {};
    }
    std::string bytes;
    char buffer[8192];
    size_t got = 0;
    // Appends only what each read returned: 10000 bytes arrive as 8192 and then 1808.
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    const File file(std::fopen(path.c_str(), "wb"));
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

}  // namespace qm::test
