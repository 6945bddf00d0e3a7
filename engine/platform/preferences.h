#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::engine {

class Log;

// The persistent preferences store: integers, floats and strings by case-sensitive key, kept in an
// SQLite file (WAL). Every write is durable when the call returns. A file that cannot be opened or
// fails its integrity check is moved aside (never deleted), reported at error level, and a fresh store
// is started in its place. Main thread only.
class Preferences {
  public:
    // Opens (or creates) the store at `file`. An empty path opens a private in-memory store.
    Preferences(const std::filesystem::path& file, Log& log);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Getters return the fallback when the key is absent or holds another kind of value.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every key currently stored, sorted, for the debug overlay and the automation runner.
    std::vector<std::string> Keys() const;
    // The stored value of `key` in text form ("12", "0.5", or the string itself); empty if absent.
    std::optional<std::string> ValueText(std::string_view key) const;

    // Where the previous file went if it had to be moved aside at open; empty otherwise.
    const std::filesystem::path& MovedAsidePath() const { return _movedAside; }

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::filesystem::path _movedAside;
};

}  // namespace qm::engine
