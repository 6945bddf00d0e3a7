/*
 * Turns the argument list into either a filled set of run options or an exit status with a
 * message. The CLI11 parser checks which options exist and which may be combined, and delivers the
 * values as raw strings. Those are then converted and range-checked one by one, so a bad number is
 * refused in the program's own words. Folders come last, resolved through the environment lookup
 * that the caller hands in. The first problem found ends the parse, and nothing is printed here.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/locations.h"
#include "app/number_text.h"
#include "app/version.h"

namespace qm::app {

namespace {

constexpr int kBadArguments = 2;
constexpr const char* kDescription = "Quillmark, a driving-school game.";
// The descriptions get what the option column leaves: 80 - 28 = 52 characters a line.
constexpr size_t kHelpWidth = 80;
constexpr size_t kHelpColumn = 28;

// Help that fits a terminal: each option with its value's name only (the rules between options are
// the error messages' business), the descriptions wrapped beside it.
class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter() { column_width(kHelpColumn); }

    // Flags have no type name and add nothing, not even the space; --size adds " WxH".
    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_type_name().empty() ? std::string() : " " + option->get_type_name();
    }

    // Fills each line with as many words as fit. Words are split at whitespace, so runs of spaces
    // in a description collapse to one, and a word longer than the column stays whole on a line of
    // its own.
    std::string make_option_desc(const CLI::Option* option) const override {
        std::string wrapped, line;
        std::istringstream words(option->get_description());
        for (std::string word; words >> word;) {
            // The 1 is the joining space: a line of 45 characters still takes a word of 6 (45 + 1
            // + 6 = 52), while a word of 7 starts a new line. The test for an empty line keeps an
            // overlong first word from producing a blank one.
            if (!line.empty() && line.size() + 1 + word.size() > kHelpWidth - kHelpColumn) {
                wrapped += line + "\n";
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        // The last line carries no newline, and an empty description gives an empty string.
        return wrapped + line;
    }
};

// Larger than any display, small enough that width × height × 4 bytes cannot overflow.
constexpr int64_t kMaxWindowSide = 16384;

// Leaves `options` unset, which is what tells main not to run the game.
CommandLineResult Refuse(std::string message) {
    CommandLineResult result;
    result.exitStatus = kBadArguments;
    result.message = "quillmark: " + std::move(message) + " (see quillmark --help)";
    return result;
}

// Splits at the first lower-case x, so "1280x720" gives 1280 and 720, while "1280X720" has no
// separator and is refused.
std::optional<WindowSize> ParseSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    const auto width = ParseInteger(std::string_view(text).substr(0, x));
    const auto height = ParseInteger(std::string_view(text).substr(x + 1));
    // The limits are checked before the casts to int below, so those cannot cut a value short. The
    // largest size accepted, 16384x16384, needs 2^30 bytes at 4 bytes a pixel, which still fits a
    // signed 32-bit number.
    if (!width || !height || *width < 1 || *height < 1 || *width > kMaxWindowSide ||
        *height > kMaxWindowSide) {
        return std::nullopt;
    }
    return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

}  // namespace

// A variable that is set but empty comes back as an empty string, not as unset; telling the two
// apart is left to the callers. The value is copied because the pointer from getenv may not
// outlive a later change to the environment.
EnvironmentLookup SystemEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

CommandLineResult CommandLine::Parse(const std::vector<std::string>& args,
                                     const EnvironmentLookup& environment,
                                     const std::filesystem::path& programDir) {
    CLI::App cli(kDescription, "quillmark");
    cli.formatter(std::make_shared<HelpFormatter>());
    RunOptions options;
    // Optional, so that an option left out differs from one given an empty value; the checks after
    // the parse rely on this.
    std::optional<std::string> frames, dataDir, contentDir, seed, scenario, size, firstFrameMark, frameStats;

    constexpr const char* kPlayer = "Player options";
    constexpr const char* kDeveloper = "Developer options";
    cli.set_help_flag("-h,--help", "Print this help and exit")->group(kPlayer);
    bool version = false;
    cli.add_flag("--version", version, "Print the version and the commit it was built from, and exit")
        ->group(kPlayer);
    cli.add_option("--size", size, "Window size (default 1280x720)")->type_name("WxH")->group(kPlayer);
    cli.add_option("--data-dir", dataDir,
                   "Saved data and logs (default: $QUILLMARK_DATA_DIR, else $XDG_DATA_HOME/quillmark, else "
                   "~/.local/share/quillmark)")
        ->type_name("DIR")
        ->group(kPlayer);

    // The pointer is kept because --window names this option in its exclusion, so --headless has
    // to be declared first. The same holds for --window before --real-time and --frames before
    // --scenario.
    auto* headless = cli.add_flag("--headless", options.headless,
                                  "Run with no window, no sound and a simulated clock (1/60 s a frame)")
                         ->group(kDeveloper);
    auto* window = cli.add_flag("--window", options.window,
                                "Draw a scenario in a window, frame by frame on its simulated clock (a "
                                "scenario runs headless otherwise; the game itself always opens one)")
                       ->excludes(headless)
                       ->group(kDeveloper);
    cli.add_flag("--real-time", options.realTime,
                 "With --window: run the scenario on the real clock with sound, at the real pace (for "
                 "playing along; not reproducible)")
        ->needs(window)
        ->group(kDeveloper);
    auto* framesOption =
        cli.add_option("--frames", frames, "Run N frames, then exit")->type_name("N")->group(kDeveloper);
    cli.add_option("--scenario", scenario, "Run an automation scenario and exit with its result")
        ->type_name("FILE")
        ->excludes(framesOption)
        ->group(kDeveloper);
    cli.add_option("--content", contentDir,
                   "Authored content (default: $QUILLMARK_CONTENT_DIR, else the installed content beside the "
                   "executable)")
        ->type_name("DIR")
        ->group(kDeveloper);
    cli.add_option("--seed", seed, "Seed of the shared random source (default: from the system)")
        ->type_name("N")
        ->group(kDeveloper);
    cli.add_option("--mark-first-frame", firstFrameMark,
                   "Write the wall-clock time the window first showed a frame (seconds since 1970) to FILE")
        ->type_name("FILE")
        ->group(kDeveloper);
    cli.add_option("--frame-stats", frameStats,
                   "On exit, write what the drawn frames cost (frames drawn a second, wall time, draw calls, "
                   "triangles) to FILE")
        ->type_name("FILE")
        ->group(kDeveloper);

    // CLI11 takes arguments from the back of the vector, so they go in reversed: "--size 800x600"
    // is passed as "800x600", "--size". In natural order a value would be met before its option.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp and ExtrasError both derive from ParseError, so their handlers must stand
        // before the general one. Behind it they would never run, and --help would end with status
        // 2.
        CommandLineResult result;
        result.message = cli.help();
        return result;
    } catch (const CLI::ExtrasError& e) {
        // An option nobody knows is most likely a slip: show what there is.
        CommandLineResult result;
        result.exitStatus = kBadArguments;
        result.message = fmt::format("quillmark: {}\n\n{}", e.what(), cli.help());
        return result;
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }
    // An ordinary flag, looked at only once the parse has succeeded: an unknown option beside
    // --version is still an error, but a malformed --frames value is not, since the numbers are
    // checked further down.
    if (version) {
        CommandLineResult result;
        result.message = VersionLine();
        return result;
    }

    if (frames) {
        options.frames = ParseInteger(*frames);
        // 0 is accepted: the game starts, and the loop ends before its first frame.
        if (!options.frames || *options.frames < 0) {
            return Refuse(
                fmt::format("--frames takes a whole number of frames, 0 or more, not \"{}\"", *frames));
        }
    }
    if (seed) {
        // Uses the unsigned parser because seeds cover all 64 bits, up to 2^64 - 1, which a signed
        // number cannot hold.
        options.seed = ParseUnsigned(*seed);
        if (!options.seed) {
            return Refuse(
                fmt::format("--seed takes a whole number from 0 to 18446744073709551615, not \"{}\"", *seed));
        }
    }
    if (size) {
        options.size = ParseSize(*size);
        if (!options.size) {
            return Refuse(fmt::format("--size takes WIDTHxHEIGHT in pixels, each 1 to {}, not \"{}\"",
                                      kMaxWindowSide, *size));
        }
    }
    // Must come before the folders are resolved: an empty string counts as given there and would
    // win over the environment.
    for (const auto* dir : {&dataDir, &contentDir, &scenario, &firstFrameMark, &frameStats}) {
        if (*dir && (*dir)->empty()) {
            return Refuse("a path given on the command line is empty");
        }
    }
    if (scenario) {
        options.scenario = *scenario;
    }
    if (firstFrameMark) {
        options.firstFrameMark = *firstFrameMark;
    }
    if (frameStats) {
        options.frameStats = *frameStats;
    }
    options.dataDir = ResolveDataDir(dataDir, environment);
    // Empty paths were refused above, so this means that neither the option nor the environment
    // named a usable folder.
    if (options.dataDir.empty()) {
        return Refuse("no place for saved data: HOME is not set; give --data-dir DIR");
    }
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const std::optional<std::string> value = environment(name);
        // One variable with a value is enough, and an empty one counts as unset. This records that
        // a display is named, not that it can be opened.
        options.displayNamed = options.displayNamed || (value && !value->empty());
    }
    // Whether the folder really holds content is not checked here; main passes it and its origin
    // to ContentProblem.
    ContentLocation content = ResolveContentDir(contentDir, environment, programDir);
    options.contentDir = std::move(content.dir);
    options.contentFrom = std::move(content.from);
    CommandLineResult result;
    result.options = std::move(options);
    return result;
}

}  // namespace qm::app
