#pragma once

#include <filesystem>
#include <string>

namespace qm::test {

// The whole file as bytes; empty if it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// Replaces the file with `bytes`; returns false if it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace qm::test
