/*
 * Gives scenario tests a live game session over a throwaway content folder. SetUp writes scenes
 * and assets as JSON, then builds the session on that folder; Run parses a scenario text and steps
 * it through that same session, so what one run changes in the game is there for the next, while
 * the captured output starts afresh. The remaining helpers reach through the session into its
 * engine for assets and objects.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/game_session.h"
#include "app/scenario/scenario_parser.h"
#include "app/scenario/scenario_runner.h"
#include "engine/assets/asset_database.h"
#include "game/register_types.h"
#include "tests/app/scenario/probe_types.h"
#include "tests/support/temp_dir.h"

namespace qm::test {

// A game session on a tiny content folder: scenes "Main" (index 0) and "Second", and probe assets.
class SessionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        game::RegisterTypes();
        RegisterProbeTypes();
        Write("build.json", R"({"scenes": [{"name": "Main", "path": "scenes/Main.scene.json"},
                                           {"name": "Second", "path": "scenes/Second.scene.json"}]})");
        Write("scenes/Main.scene.json", R"({"objects": [
            {"id": 1, "name": "Holder", "components": [{"type": "ProbeComponent", "fields": {"count": 3, "label": "hi"}}]},
            {"id": 2, "name": "Panel", "active": false, "children": [{"id": 3, "name": "Child"}]},
            {"id": 4, "name": "Twin"},
            {"id": 5, "name": "Twin"}]})");
        Write("scenes/Second.scene.json", R"({"objects": [{"id": 1, "name": "Extra"}]})");
        Write(
            "assets/probe/Data.json",
            R"({"type": "ProbeDataSO", "fields": {"level": 2, "speed": 0.5, "mode": "Idle", "label": "x"}})");
        Write("assets/probe/Other.json", R"({"type": "ProbeDataSO", "fields": {}})");
        Write("assets/probe/Channel.json", R"({"type": "ProbeChannelSO", "fields": {}})");
        Write("assets/probe/Pair.json", R"({"type": "ProbePairChannelSO", "fields": {}})");

        app::SessionOptions options;
        options.dataDir = _temp.path() / "data";
        options.contentDir = _temp.path() / "content";
        options.seed = 7;
        options.logToTerminal = false;
        options.captureLog = true;
        // A derived fixture may still replace a scene file after this, as long as it does so
        // before the game is started.
        _session = std::make_unique<app::GameSession>(options);
    }

    void Write(const std::string& relative, const std::string& text) {
        // Missing parent folders are made first, and writing to an existing path replaces the
        // file. The stream is a temporary, so the text is flushed and closed before Write returns.
        const std::filesystem::path file = _temp.path() / "content" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Parses and runs `text`; the printed output is kept in Output().
    int Run(const std::string& text) {
        const app::Scenario scenario = app::ScenarioParser::Parse(text);
        for (const app::ScenarioError& e : scenario.errors) {
            // A parse error fails the test but does not return, so the parsed steps still run.
            ADD_FAILURE() << "line " << e.line << ": " << e.message;
        }
        // Drops the last run's text, so Printed cannot match an earlier run.
        _out.str({});
        return app::ScenarioRunner(*_session, _out).Run(scenario.steps);
    }
    std::string Output() const { return _out.str(); }
    bool Printed(const std::string& text) const { return Output().find(text) != std::string::npos; }

    engine::Engine& E() { return _session->GetEngine(); }
    template <class T>
    T& Asset(const std::string& path) {
        T* asset = E().Assets().Load<T>(path);
        EXPECT_TRUE(asset) << path;
        return *asset;
    }
    // Needs a loaded scene in which Holder carries a ProbeComponent.
    ProbeComponent& Holder() { return *E().FindByPath("//Holder")->Find<ProbeComponent>(); }

    // Declared before _session, so it is destroyed after it and the folder outlives the session.
    TempDir _temp;
    std::unique_ptr<app::GameSession> _session;
    std::ostringstream _out;
};

}  // namespace qm::test
