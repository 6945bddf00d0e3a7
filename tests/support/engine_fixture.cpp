/*
 * Builds and rebuilds the engine that each test runs against. SetUp registers the game's types,
 * settles on a content folder and hands over to RestartEngine, which reads the fixture's fields
 * into fresh options; a field changed later therefore counts only from the next restart.
 * BootEmptyScene writes its files through the same helpers the tests use, then boots.
 */
#include "tests/support/engine_fixture.h"

#include <fstream>

#include "game/register_types.h"

namespace qm::test {

void EngineFixture::SetUp() {
    game::RegisterTypes();
    // A folder chosen before SetUp, as by UseGameContent, is kept.
    if (_contentDir.empty()) {
        _contentDir = _temp.path() / "content";
        std::filesystem::create_directories(_contentDir);
    }
    RestartEngine();
}

void EngineFixture::TearDown() {
    _engine.reset();
}

void EngineFixture::RestartEngine() {
    // The old engine goes first: assigning directly would construct the new one while the old
    // still held the same data dir.
    _engine.reset();
    engine::EngineOptions options;
    options.simulated = true;
    options.simulatedFrameSeconds = _simulatedFrameSeconds;
    options.dataDir = DataDir();
    options.contentDir = _contentDir;
    options.seed = 1234;
    options.logToTerminal = false;
    options.captureLog = true;
    _engine = std::make_unique<engine::Engine>(options);
}

void EngineFixture::WriteContent(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = _contentDir / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void EngineFixture::WriteBuildList(std::initializer_list<std::string> names) {
    std::string json = "{\"scenes\": [";
    bool first = true;
    for (const std::string& name : names) {
        // Names go into the JSON unescaped, so they must hold no quotes or backslashes.
        json += first ? "{\"name\": \"" : ", {\"name\": \"";
        json += name;
        json += "\", \"path\": \"scenes/";
        json += name;
        json += ".scene.json\"}";
        first = false;
    }
    json += "]}";
    WriteContent("build.json", json);
}

bool EngineFixture::BootEmptyScene() {
    WriteBuildList({"Main"});
    WriteContent("scenes/Main.scene.json", R"({"objects": []})");
    return _engine->Boot();
}

}  // namespace qm::test
