#include "app/locations.h"

namespace qm::app {

namespace {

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

std::filesystem::path ResolveContentDir(const std::optional<std::string>& given,
                                        const EnvironmentLookup& environment,
                                        const std::filesystem::path& builtIn) {
    if (given) {
        return *given;
    }
    if (auto dir = NonEmpty(environment, "QUILLMARK_CONTENT_DIR")) {
        return *dir;
    }
    return builtIn;
}

}  // namespace qm::app
