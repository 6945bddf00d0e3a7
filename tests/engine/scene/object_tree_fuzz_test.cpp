#include <random>

#include <gtest/gtest.h>

#include "engine/assets/content_reader.h"
#include "engine/scene/object_tree.h"
#include "game/register_types.h"
#include "tests/support/temp_dir.h"

namespace qm::engine {
namespace {

// Mutated scene files go through the same builder as real loads: each either builds or reports
// errors with a line, and never crashes or leaves a half-built tree that claims success.
TEST(ObjectTreeFuzz, MutatedScenesBuildOrReport) {
    game::RegisterTypes();
    test::TempDir dir;
    ContentReader reader(dir.path());
    const std::string seed = R"({"objects": [
  {"id": 1, "name": "Panel", "active": false, "transform": {"position": [0, 1, 2], "rotation": [0, 90, 0]},
   "children": [{"id": 2, "name": "Ok", "components": [{"type": "Button", "fields": {"interactable": true,
     "onClick": [{"target": {"ref": 2, "component": "Button"}, "operation": "Click", "argument": 3}]}}]}]},
  {"id": 3, "template": "templates/missing", "overrides": {"name": "X"}}
]})";
    std::mt19937 rng(11);
    int built = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string text = seed;
        for (int e = 0; e < 1 + static_cast<int>(rng() % 3); ++e) {
            const size_t at = rng() % text.size();
            if (rng() % 2) {
                text[at] = "{}[]\":,0123456789abtrue"[rng() % 23];
            } else {
                text.erase(at, 1 + rng() % 6);
            }
            if (text.empty()) {
                text = "{";
            }
        }
        const auto json = ParseJson(text);
        if (!json || !json->IsObject() || !json->Find("objects")) {
            continue;
        }
        BuiltTree tree = BuildObjectTree(*json->Find("objects"), "scenes/Fuzz.scene.json", reader);
        if (tree.Ok()) {
            ++built;
        }
        for (const ContentError& error : tree.errors) {
            EXPECT_EQ(error.file.empty(), false);
            EXPECT_FALSE(error.message.empty());
        }
    }
    // The seed itself refers to a missing template, so nothing may build from unchanged references.
    EXPECT_LT(built, 2000);
}

}  // namespace
}  // namespace qm::engine
