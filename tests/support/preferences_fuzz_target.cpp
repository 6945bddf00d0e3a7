/*
 * Feeds arbitrary bytes to the preferences store as its file and checks what the store makes of
 * them. OpenPreferencesFromBytes does the first open and hands the store to CheckOpened, which
 * finishes by writing three known values. The store is then closed and opened a second time to
 * look for those same values. The first problem found ends the run and is returned as text.
 */
#include "tests/support/preferences_fuzz_target.h"

#include <system_error>
#include <vector>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "tests/support/file_bytes.h"

namespace qm::test {

namespace {

using engine::Log;
using engine::LogLevel;
using engine::LogOptions;
using engine::Preferences;

// Entries are captured so that the checks can count them, and kept off the terminal.
LogOptions QuietLog() {
    LogOptions options;
    options.terminal = false;
    options.capture = true;
    return options;
}

std::string CheckOpened(Preferences& prefs, const Log& log, const std::filesystem::path& file,
                        const std::string& original) {
    if (!prefs.MovedAsidePath().empty()) {
        const std::filesystem::path& aside = prefs.MovedAsidePath();
        if (ReadFileBytes(aside) != original) {
            return "the moved-aside file does not hold the original bytes";
        }
        // Each path is searched for separately, so one entry may name both or two entries may
        // share them.
        if (log.Count(aside.string(), LogLevel::Error) == 0 ||
            log.Count(file.string(), LogLevel::Error) == 0) {
            return "moving the file aside was not reported at error level with both paths";
        }
    }
    for (const std::string& key : prefs.Keys()) {
        if (!prefs.HasKey(key)) {
            return "a listed key is missing: " + key;
        }
        // Whatever the stored kind, reading must give a value or the fallback, never fail.
        prefs.GetInt(key, 1);
        prefs.GetFloat(key, 1.0f);
        prefs.GetString(key, "x");
        prefs.ValueText(key);
    }
    // A list of its own, so the key at its front stays valid after that key is deleted from the
    // store.
    const std::vector<std::string> keys = prefs.Keys();
    if (!keys.empty()) {
        prefs.DeleteKey(keys.front());
        if (prefs.HasKey(keys.front())) {
            return "a deleted key is still there";
        }
    }
    // Written after the deletion and left in place for the second open to find. 0.25 is exact in
    // binary, so comparing floats with != is sound here.
    prefs.SetInt("fuzz.int", 7);
    prefs.SetFloat("fuzz.float", 0.25f);
    prefs.SetString("fuzz.string", "kept");
    if (prefs.GetInt("fuzz.int") != 7 || prefs.GetFloat("fuzz.float") != 0.25f ||
        prefs.GetString("fuzz.string") != "kept") {
        return "values written after opening do not read back";
    }
    return {};
}

}  // namespace

PreferencesFuzzOutcome OpenPreferencesFromBytes(const uint8_t* data, size_t size,
                                                const std::filesystem::path& dir) {
    // Errors from clearing the folder are not looked at here; a folder that could not be made
    // shows up when the input file is written.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    const std::filesystem::path file = dir / "preferences.sqlite3";
    const std::string original(reinterpret_cast<const char*>(data), size);
    if (!WriteFileBytes(file, original)) {
        return {"could not write the input file"};
    }

    PreferencesFuzzOutcome outcome;
    {
        // The inner block closes the store before it is opened again. The log is declared first so
        // that it outlives the store using it.
        Log log(QuietLog());
        Preferences prefs(file, log);
        outcome.movedAside = !prefs.MovedAsidePath().empty();
        outcome.problem = CheckOpened(prefs, log, file, original);
        if (!outcome.problem.empty()) {
            return outcome;
        }
    }

    // A new log, because the first may rightly hold errors about a refused file, while this open
    // must report none.
    Log log(QuietLog());
    const Preferences again(file, log);
    if (!again.MovedAsidePath().empty() || log.Count("", LogLevel::Error) != 0) {
        outcome.problem = "the store written after opening was not accepted on the next open";
        return outcome;
    }
    if (again.GetInt("fuzz.int") != 7 || again.GetFloat("fuzz.float") != 0.25f ||
        again.GetString("fuzz.string") != "kept") {
        outcome.problem = "values written after opening were lost on the next open";
    }
    return outcome;
}

}  // namespace qm::test
