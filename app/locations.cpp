/*
 * Decides where saved data and game content live, trying the command line first, then environment
 * variables, then a default. The resolvers only choose a path; whether content is really there is
 * a separate check, which turns a failure into a message for the user.
 */
#include "app/locations.h"

#include <system_error>

#include <fmt/format.h>

namespace qm::app {

namespace {

// Treats a variable that is set but empty as unset, so the search moves on to the next source.
std::optional<std::string> NonEmpty(const EnvironmentLookup& environment, const char* name) {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::filesystem::path ResolveDataDir(const std::optional<std::string>& given,
                                     const EnvironmentLookup& environment) {
    // Taken as it stands, even when relative; the checks for absolute paths below apply only to
    // XDG_DATA_HOME and HOME.
    if (given) {
        return *given;
    }
    if (auto dir = NonEmpty(environment, "QUILLMARK_DATA_DIR")) {
        return *dir;
    }
    // A relative XDG_DATA_HOME is invalid by the base-directory convention and is ignored.
    if (auto xdg = NonEmpty(environment, "XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "quillmark";
    }
    // A relative HOME would put the progress wherever the game happens to be started from.
    if (auto home = NonEmpty(environment, "HOME"); home && std::filesystem::path(*home).is_absolute()) {
        return std::filesystem::path(*home) / ".local" / "share" / "quillmark";
    }
    return {};
}

ContentLocation ResolveContentDir(const std::optional<std::string>& given,
                                  const EnvironmentLookup& environment,
                                  const std::filesystem::path& programDir) {
    if (given) {
        return {*given, "given by --content"};
    }
    if (auto dir = NonEmpty(environment, "QUILLMARK_CONTENT_DIR")) {
        return {*dir, "given by $QUILLMARK_CONTENT_DIR"};
    }
    // Joined to an empty folder, the content path would no longer be tied to the executable. `dir`
    // stays empty instead, which ContentProblem reports in its own words.
    if (programDir.empty()) {
        return {{}, "beside the executable"};
    }
    // Folds ".." by text alone, without touching the disk: "/opt/bin/../share" becomes
    // "/opt/share".
    return {(programDir / QM_CONTENT_FROM_PROGRAM_DIR).lexically_normal(), "beside the executable"};
}

std::filesystem::path ProgramDir() {
    std::error_code ec;
    // On Linux this link points at the running executable, so the result does not depend on the
    // current folder or on how the program was called.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

std::string ContentProblem(const ContentLocation& location) {
    constexpr const char* kHint = "give --content DIR or set QUILLMARK_CONTENT_DIR";
    if (location.dir.empty()) {
        return fmt::format("quillmark: cannot tell where the executable is, so no game content beside it; {}",
                           kHint);
    }
    std::error_code ec;
    // Only the presence of build.json is tested, not what it contains. With the error code a
    // folder that cannot be read counts as having no content instead of throwing.
    if (!std::filesystem::is_regular_file(location.dir / "build.json", ec)) {
        const bool folder = std::filesystem::is_directory(location.dir, ec);
        return fmt::format("quillmark: no game content at {}, {} ({}); {}", location.dir.string(),
                           location.from, folder ? "it has no build.json" : "no such folder", kHint);
    }
    return {};
}

}  // namespace qm::app
