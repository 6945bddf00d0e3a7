// qm_validate: checks a content folder the way the game reads it and prints every problem as
// "file:line: message (object path)". Exit status: 0 clean, 1 problems found, 2 usage error.

#include <cstdio>
#include <filesystem>
#include <string>

#include <CLI/CLI.hpp>

#include "game/register_types.h"
#include "tools/validate/content_validator.h"

// Turns the command line into one validator run: the folder argument is optional, and the game's
// types are registered before the validator is built. Problems go to stdout, while the summary
// goes to stderr, so piped output holds only problem lines.
int main(int argc, char** argv) {
    std::string contentDir = QM_DEFAULT_CONTENT_DIR;
    CLI::App app{"Checks every scene, template and data asset of a content folder."};
    app.add_option("content-dir", contentDir, "content folder (default: the project's content/)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would end with status 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called only to print the message; its own exit code is dropped in favour of 2.
        app.exit(e);
        return 2;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(contentDir, ec)) {
        std::fprintf(stderr, "qm_validate: not a folder: %s\n", contentDir.c_str());
        return 2;
    }

    qm::game::RegisterTypes();
    const qm::tools::ValidationReport report = qm::tools::ContentValidator(contentDir).Run();
    const std::filesystem::path root(contentDir);
    for (qm::engine::ContentError error : report.errors) {
        // The loop copies each error because the report is const. With "./content",
        // "scenes/a.scene.json" becomes "content/scenes/a.scene.json".
        error.file = (root / error.file).lexically_normal().generic_string();
        std::printf("%s\n", error.Format().c_str());
    }
    std::fprintf(stderr, "qm_validate: %s: %d scene(s), %d template(s), %d asset(s), %zu problem(s)\n",
                 contentDir.c_str(), report.scenes, report.templates, report.assets, report.errors.size());
    return report.Ok() ? 0 : 1;
}
