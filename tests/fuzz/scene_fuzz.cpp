// libFuzzer entry point: arbitrary bytes as a scene file that also instantiates them as a template,
// through the engine's JSON reader and tree builder. Every outcome must be a tree or errors that name
// a file; nothing may crash, hang or grow without bound.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/content_reader.h"
#include "engine/reflect/json.h"
#include "engine/scene/object_tree.h"
#include "game/register_types.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const qm::test::TempDir dir;
    static const bool ready =
        (qm::game::RegisterTypes(), std::filesystem::create_directories(dir.path() / "templates"), true);
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    qm::test::WriteFileBytes(dir.path() / "templates" / "Fuzz.json", text);
    const qm::engine::ContentReader reader(dir.path());
    const auto json = qm::engine::ParseJson(text);
    const qm::engine::JsonValue* objects = json && json->IsObject() ? json->Find("objects") : nullptr;
    qm::engine::JsonValue nodes = qm::engine::JsonValue::Array();
    if (!objects) {
        // Not a scene: use the bytes as a template, instantiated once.
        auto instance = qm::engine::ParseJson(R"([{"template": "templates/Fuzz"}])");
        nodes = *instance;
        objects = &nodes;
    }
    const qm::engine::BuiltTree tree =
        qm::engine::BuildObjectTree(*objects, "scenes/Fuzz.scene.json", reader);
    for (const qm::engine::ContentError& e : tree.errors) {
        if (e.file.empty() || e.message.empty()) {
            std::fprintf(stderr, "scene fuzz: an error without a file or a message\n");
            std::abort();
        }
    }
    return 0;
}
