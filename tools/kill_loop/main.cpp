// Kills the game again and again at random moments while a scenario keeps earning coins, unlocking
// levels, claiming rewards and changing settings, and checks after every kill that the preferences
// file is whole and that every value is either the last one written or the one being written.
//
//   qm_kill_loop --game path/to/quillmark --content path/to/content [--kills 200] [--seed 1]
//                [--work folder]
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One preference change. The text flag chooses between set-string and set-int in the scenario,
// while the check compares value as text either way.
struct Write {
    std::string key;
    std::string value;  // as the store's text; strings are kept as they are
    bool text = false;
};

using Values = std::map<std::string, std::string>;

struct Options {
    std::string game;
    std::string content;
    fs::path work;
    int kills = 200;
    unsigned seed = 1;
};

// Reads flags in pairs, each with the value after it. An unknown flag, an empty game or content,
// or a kill count below 1 gives nullopt, and main then prints the usage. A count such as "abc" is
// refused too, since atoi turns it into 0.
std::optional<Options> ReadOptions(int argc, char** argv) {
    Options options;
    options.work = fs::temp_directory_path() / "qm-kill-loop";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--game") {
            options.game = value;
        } else if (flag == "--content") {
            options.content = value;
        } else if (flag == "--kills") {
            options.kills = std::atoi(value.c_str());
        } else if (flag == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (flag == "--work") {
            options.work = value;
        } else {
            return std::nullopt;
        }
    }
    if (options.game.empty() || options.content.empty() || options.kills < 1) {
        return std::nullopt;
    }
    return options;
}

// What a player's session leaves in the store: coins that only grow, levels unlocked one by one, a
// daily reward claimed with its time, and the settings switched back and forth.
Write NextWrite(uint64_t n) {
    // The remainder picks the key and n / 6 the value, so a given n makes the same write in any
    // round. For n = 13 the remainder is 1 and the quotient 2, so Parking_UnlockedLevels becomes
    // 2; for n = 12 the coins become 150 * 3 = 450.
    switch (n % 6) {
        case 0:
            return {"Fenwater_TotalCoins", std::to_string(150 * (n / 6 + 1))};
        case 1:
            return {"Parking_UnlockedLevels", std::to_string((n / 6) % 20)};
        case 2:
            return {"LastReward", std::to_string((n / 6) % 14 + 1)};
        case 3: {
            // The remainder by 28 keeps the day valid in every month. For n = 15 the quotient is
            // 2, which gives month 03 and day 03.
            char when[64];
            std::snprintf(when, sizeof when, "2027-%02d-%02dT08:30:00.0000000+01:00",
                          static_cast<int>((n / 6) % 12 + 1), static_cast<int>((n / 6) % 28 + 1));
            return {"LastRewardTime", when, true};
        }
        case 4:
            return {"QualityLevel", std::to_string((n / 6) % 3)};
        default:
            return {"MobileController", std::to_string((n / 6) % 2)};
    }
}

struct Stored {
    bool whole = false;
    std::string problem;
    Values values;
};

// Fills in problem whenever whole ends up false. The caller relies on that: an empty problem tells
// it that a file moved aside is the reason.
Stored ReadStore(const fs::path& file) {
    Stored out;
    // A kill can come before the game has made its store, so a missing file counts as whole and
    // simply holds no values. Any value acknowledged earlier still shows up in main as absent.
    if (!fs::exists(file)) {
        out.whole = true;
        return out;
    }
    sqlite3* db = nullptr;
    // Read-write access lets SQLite recover from a journal the killed process left behind. Without
    // the create flag, opening never makes a new file.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out.problem = "cannot open the file";
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    out.whole = check && sqlite3_step(check) == SQLITE_ROW &&
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!out.whole) {
        out.problem = "integrity check failed";
    }
    sqlite3_stmt* rows = nullptr;
    // The int column wins where it is set, otherwise text is taken. SQLite hands both back as
    // text, so a stored 450 compares directly with the "450" that NextWrite made.
    if (sqlite3_prepare_v2(db, "SELECT key, coalesce(\"int\", text) FROM preferences", -1, &rows, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
            out.values[key ? key : ""] = value ? value : "";
        }
    }
    // Statements go before the connection, because sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return out;
}

// Looks at the names directly inside dir, not in its subfolders. The folder has to exist, as the
// iterator throws otherwise; main creates it before the first round.
bool AnyMovedAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ReadOptions(argc, argv);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: qm_kill_loop --game QUILLMARK --content DIR [--kills N] [--seed S] [--work DIR]\n");
        return 2;
    }
    std::error_code ec;
    // Deletes everything in the work folder, so the first round starts without a store, in step
    // with the empty base.
    fs::remove_all(options->work, ec);
    const fs::path data = options->work / "data";
    fs::create_directories(data);
    const fs::path file = data / "preferences.sqlite3";
    // The seed repeats the delays before the kills, not the exact step each kill hits, which still
    // depends on how fast the game runs.
    std::mt19937 rng(options->seed);

    Values base;           // what the store held after the last check
    uint64_t written = 0;  // writes issued over all rounds
    int violations = 0, landedInFlight = 0, lostInFlight = 0, duringStart = 0;
    uint64_t acknowledged = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < options->kills; ++round) {
        // Steps of this round: the game starts, then one write a frame, far more than a round lasts.
        std::vector<std::optional<Write>> byLine(1);
        std::string scenario = "start\n";
        byLine.push_back(std::nullopt);
        for (int i = 0; i < 4000; ++i) {
            const Write w = NextWrite(written + static_cast<uint64_t>(i));
            scenario += (w.text ? "prefs set-string " : "prefs set-int ") + w.key + " " + w.value + "\n";
            byLine.push_back(w);
            scenario += "frames 1\n";
            byLine.push_back(std::nullopt);
        }
        const fs::path scenarioFile = options->work / "round.scenario";
        // The unnamed stream is closed at the end of this statement, so the scenario is on file
        // before the game starts.
        std::ofstream(scenarioFile) << scenario;

        int fds[2];
        if (pipe(fds) != 0) {
            return 3;
        }
        const pid_t child = fork();
        if (child == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(fds[0]);
            execl(options->game.c_str(), options->game.c_str(), "--scenario", scenarioFile.c_str(),
                  "--data-dir", data.c_str(), "--content", options->content.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves out the exit handlers and the buffered
            // output that the child copied from its parent.
            _exit(127);
        }
        // While the parent holds its own copy of the write end, the read loop below would never
        // see the end of the output.
        close(fds[1]);
        // Anywhere from the store's opening to deep into the writes.
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400000)(rng)));
        // SIGKILL can't be caught, so the game gets no chance to flush or close anything. Waiting
        // for it afterwards makes sure it is gone before the store is opened.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        std::string printed;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
            printed.append(buffer, static_cast<size_t>(n));
        }
        close(fds[0]);

        // The last step that began: every step before it has returned.
        int last = 0;
        // Reads the number after a '[' that opens a line; the last such line wins. The break
        // inside is needed because find gives npos on the final line, and npos + 1 is 0, which
        // would start the scan over.
        for (size_t at = 0; at < printed.size(); at = printed.find('\n', at) + 1) {
            if (printed[at] == '[') {
                last = std::atoi(printed.c_str() + at + 1);
            }
            if (printed.find('\n', at) == std::string::npos) {
                break;
            }
        }
        // Starting from base means values from earlier rounds are checked again, even if this
        // round never wrote them.
        Values done = base;
        std::optional<Write> inFlight;
        for (int line = 1; line < last && line < static_cast<int>(byLine.size()); ++line) {
            if (byLine[static_cast<size_t>(line)]) {
                done[byLine[static_cast<size_t>(line)]->key] = byLine[static_cast<size_t>(line)]->value;
                ++acknowledged;
            }
        }
        if (last > 0 && last < static_cast<int>(byLine.size())) {
            inFlight = byLine[static_cast<size_t>(last)];
        }
        if (last <= 2) {
            ++duringStart;
        }

        const Stored stored = ReadStore(file);
        if (!stored.whole || AnyMovedAside(data)) {
            std::printf("kill %d: the store is not whole: %s\n", round + 1,
                        stored.problem.empty() ? "a file was moved aside" : stored.problem.c_str());
            return 1;
        }
        bool inFlightLanded = false;
        for (const auto& [key, expected] : done) {
            const auto found = stored.values.find(key);
            const std::string seen = found == stored.values.end() ? "(absent)" : found->second;
            // For the key being written, both the old and the new value are right; for the others,
            // only the acknowledged one is.
            const bool isNew = inFlight && inFlight->key == key && seen == inFlight->value;
            inFlightLanded = inFlightLanded || isNew;
            if (seen != expected && !isNew) {
                ++violations;
                std::printf("kill %d: %s is %s, neither the acknowledged %s nor the one being written\n",
                            round + 1, key.c_str(), seen.c_str(), expected.c_str());
            }
        }
        // A key with no acknowledged value is not in done, so the loop above never looked at it.
        // Its absence is no violation, just a write that did not land.
        if (inFlight && !done.count(inFlight->key)) {
            const auto found = stored.values.find(inFlight->key);
            inFlightLanded = found != stored.values.end() && found->second == inFlight->value;
        }
        if (inFlight) {
            if (inFlightLanded) {
                ++landedInFlight;
            } else {
                ++lostInFlight;
            }
        }
        // Takes what the store really holds, so a write that landed in flight is expected from now
        // on and a wrong value is reported once, not again in each later round.
        base = stored.values;
        // The next round goes on from past the write in flight, so that no value is ever written twice.
        written += static_cast<uint64_t>(last / 2 + 1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A store that is not whole ends the run early, so the closing words about wholeness can be
    // fixed text. Wrong values only add to the count and decide the exit code.
    std::printf(
        "%d SIGKILLs in %.0f s (%d before the first write), %llu acknowledged writes, a write in flight at "
        "%d "
        "kills (%d landed, %d not), %d torn or lost values, every store whole, nothing moved aside\n",
        options->kills, seconds, duringStart, static_cast<unsigned long long>(acknowledged),
        landedInFlight + lostInFlight, landedInFlight, lostInFlight, violations);
    return violations == 0 ? 0 : 1;
}
