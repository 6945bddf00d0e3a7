#pragma once

#include <string>

namespace qm::app {

// The release, as the project declares it ("0.1.0").
std::string Version();
// The commit the build was made from, "-dirty" appended when the tree had changes; "unknown" when the
// sources were not a checkout.
std::string Commit();
// "quillmark 0.1.0 (commit 1a2b3c4d5e6f)": what --version prints and the log's first line says.
std::string VersionLine();

}  // namespace qm::app
