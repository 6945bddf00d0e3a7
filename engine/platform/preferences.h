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
// SQLite file (WAL) and mirrored in memory, so that reading never touches the disk.
//
// While the file can be written, every write is on disk when the call returns. Only a damaged file (not
// a database, a malformed image, a foreign layout) is moved aside (never deleted) and replaced by a
// fresh store. Any other trouble (a full disk, an I/O error, a read-only file or file system, a missing
// permission, another program holding the file) leaves the file where it is: the store keeps what it
// could read, keeps every later write in memory, retries the writes and reports `SaveProblem()` until
// they land. Main thread only.
class Preferences {
  public:
    // Opens (or creates) the store at `file`. An empty path opens a private in-memory store.
    Preferences(const std::filesystem::path& file, Log& log);
    // Makes one last attempt, waiting a little for a lock, to save what is still held in memory.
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

    // Where the previous file went if it had to be moved aside; empty otherwise.
    const std::filesystem::path& MovedAsidePath() const { return _movedAside; }

    // Whether every value written so far is on disk.
    bool AllSaved() const;
    // Why values cannot be saved right now (empty while they can). A short lock is not a problem yet:
    // it becomes one when it keeps a write waiting for a few seconds.
    const std::string& SaveProblem() const;
    // Counts the times saving stopped working, so that the player is told once each time.
    int SaveProblemCount() const;
    // Retries the writes held in memory if a retry is due; cheap when there is nothing to do. The engine
    // calls it once a frame.
    void KeepSaving();
    // Retries the held writes at once; returns whether everything is on disk.
    bool SaveNow();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::filesystem::path _movedAside;
};

}  // namespace qm::engine
