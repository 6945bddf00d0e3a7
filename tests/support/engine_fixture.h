#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "tests/support/temp_dir.h"

namespace qm::test {

// A headless engine (simulated clock, null backends) with a temporary data dir and log capture.
// `contentDir` defaults to a fresh, empty content folder inside the temporary dir, so tests can
// write the few files they need with WriteContent().
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Rebuilds the engine on the same data dir (what survives a restart).
    void RestartEngine();
    // Writes `text` to `relative` under the content dir (folders created).
    void WriteContent(const std::string& relative, const std::string& text);
    // Writes a scene list of one empty scene, "Main", and boots it; false if the boot fails.
    bool BootEmptyScene();
    // A scene list naming each scene `name` at "scenes/<name>.scene.json".
    void WriteBuildList(std::initializer_list<std::string> names);
    std::filesystem::path ContentDir() const { return _contentDir; }
    std::filesystem::path DataDir() const { return _temp.path() / "data"; }
    // Use the shipped game content instead of a private folder (call before SetUp, i.e. in a
    // constructor, or call RestartEngine afterwards).
    void UseGameContent() { _contentDir = QM_CONTENT_DIR; }
    // Seconds each simulated frame lasts (call before SetUp, or call RestartEngine afterwards).
    void UseFrameSeconds(double seconds) { _simulatedFrameSeconds = seconds; }

    engine::Engine& E() { return *_engine; }
    engine::Log& Log() { return _engine->GetLog(); }
    void Frames(int n) { _engine->RunFrames(n); }
    // Runs frames until `done` holds, up to `maxFrames`; returns whether it held.
    template <class F>
    bool FramesUntil(F&& done, int maxFrames = 3600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            _engine->RunFrame();
        }
        return done();
    }

    TempDir _temp;
    std::filesystem::path _contentDir;
    double _simulatedFrameSeconds = 1.0 / 60.0;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace qm::test
