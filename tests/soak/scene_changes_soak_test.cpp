#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/open_window.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "game/audio/audio_manager.h"
#include "game/audio/pool/sound_emitter_pool_so.h"
#include "game/boot/game_scene_so.h"
#include "game/boot/scene_loader.h"
#include "game/core/load_event_channel_so.h"
#include "tests/support/engine_fixture.h"

namespace qm::test {
namespace {

struct Footprint {
    long residentKiB = 0;
    int files = 0;
    int threads = 0;
    size_t pooled = 0;
    size_t vault = 0;
    int glObjects = -1;  // with a window only
};

int CountEntries(const char* dir) {
    int count = 0;
    if (DIR* d = opendir(dir)) {
        while (const dirent* entry = readdir(d)) {
            count += entry->d_name[0] != '.';
        }
        closedir(d);
    }
    return count;
}

// Live objects of the current GL context: the names that name a buffer, texture, vertex array,
// framebuffer, renderbuffer, shader or program, so a leak shows as a growing count. Some drivers
// hand out ever higher names before reusing freed ones; the names a fresh object of each kind gets
// bound how far up to look.
int CountGlObjects() {
    GLuint probes[5] = {};
    glGenBuffers(1, &probes[0]);
    glGenTextures(1, &probes[1]);
    glGenVertexArrays(1, &probes[2]);
    glGenFramebuffers(1, &probes[3]);
    glGenRenderbuffers(1, &probes[4]);
    glDeleteBuffers(1, &probes[0]);
    glDeleteTextures(1, &probes[1]);
    glDeleteVertexArrays(1, &probes[2]);
    glDeleteFramebuffers(1, &probes[3]);
    glDeleteRenderbuffers(1, &probes[4]);
    const GLuint kNames = std::max<GLuint>(16384, *std::max_element(std::begin(probes), std::end(probes)));
    int count = 0;
    for (GLuint name = 1; name <= kNames; ++name) {
        count += glIsBuffer(name) + glIsTexture(name) + glIsVertexArray(name) + glIsFramebuffer(name) +
                 glIsRenderbuffer(name) + glIsShader(name) + glIsProgram(name);
    }
    return count;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The game's own loader, driven through its load channel from scene to scene with the loading screen
// and the fade, a thousand times, on the shipped content.
class SceneChangesSoak : public EngineFixture {
  protected:
    void SetUp() override {
        UseGameContent();
        EngineFixture::SetUp();
        E().Prefs().SetInt("PrivacyPolicyConsent", 1);
        E().Prefs().SetInt("Profile", 1);
        ASSERT_TRUE(E().Boot());
        ASSERT_TRUE(FramesUntil([&] { return E().Scenes().IsLoaded("MainMenu"); }, 1200));
    }

    Footprint Measure() {
        Footprint f;
        f.residentKiB = ResidentKiB();
        f.files = CountEntries("/proc/self/fd");
        f.threads = CountEntries("/proc/self/task");
        if (auto* pool = E().Assets().Load<game::SoundEmitterPoolSO>("audio/SoundEmitterPool")) {
            f.pooled = pool->Available.size();
        }
        if (auto* audio = E().FindInScenes<game::AudioManager>()) {
            f.vault = audio->Vault().Count();
        }
        if (_display.render) {
            f.glObjects = CountGlObjects();
        }
        return f;
    }

    // Opens a real GL window (hidden on SDL's offscreen driver unless SDL_VIDEODRIVER names another,
    // e.g. x11 under xvfb-run); every frame is then drawn and presented.
    void OpenDisplay() {
        engine::WindowOptions options;
        options.width = 320;
        options.height = 180;
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        options.offscreen = driver == nullptr || std::string(driver) == "offscreen";
        options.vsync = false;
        std::string error;
        _display = engine::OpenWindow(E(), options, error);
        ASSERT_NE(_display.render, nullptr) << error;
    }

    void TearDown() override {
        _display = {};
        EngineFixture::TearDown();
    }

    // A thousand changes over the menu and every gameplay scene; what is held after the warm-up
    // must not grow.
    void SoakAndCheck() {
        const char* scenes[] = {"ParkingDay",   "MainMenu", "SignLearningNight", "FreeModeDay",
                                "ParkingNight", "MainMenu", "SignLearningDay",   "FreeModeNight"};
        constexpr int kChanges = 1000;
        constexpr int kWarmUp = 100;
        Footprint warm;
        for (int i = 0; i < kChanges; ++i) {
            const char* scene = scenes[static_cast<size_t>(i) % std::size(scenes)];
            ASSERT_TRUE(ChangeTo(scene)) << "change " << i << " to " << scene;
            if (i + 1 == kWarmUp) {
                warm = Measure();
            }
            if ((i + 1) % kWarmUp == 0) {
                const Footprint now = Measure();
                std::printf("%d changes: resident %ld KiB, files %d, threads %d, GL objects %d\n", i + 1,
                            now.residentKiB, now.files, now.threads, now.glObjects);
                std::fflush(stdout);
            }
        }
        const Footprint end = Measure();
        std::printf("%d changes in %lld frames%s; ", kChanges,
                    static_cast<long long>(E().GetTime().FrameCount()), _display.render ? ", drawn" : "");
        std::printf(
            "after %d changes: resident %ld KiB -> %ld KiB, files %d -> %d, threads %d -> %d, "
            "pooled emitters %zu -> %zu, vault %zu -> %zu",
            kWarmUp, warm.residentKiB, end.residentKiB, warm.files, end.files, warm.threads, end.threads,
            warm.pooled, end.pooled, warm.vault, end.vault);
        if (_display.render) {
            std::printf(", GL objects %d -> %d", warm.glObjects, end.glObjects);
        }
        std::printf("\n");
        // The allocator may keep a little more; a leak of even a few kilobytes per change would not fit.
        EXPECT_LE(end.residentKiB, warm.residentKiB + 4096);
        EXPECT_EQ(end.files, warm.files);
        EXPECT_EQ(end.threads, warm.threads);
        EXPECT_EQ(end.pooled, warm.pooled);
        EXPECT_EQ(end.vault, warm.vault);
        EXPECT_EQ(end.glObjects, warm.glObjects);
    }

    engine::DisplayParts _display;

    bool ChangeTo(const char* scene) {
        auto* channel = E().Assets().Load<game::LoadEventChannelSO>("channels/LoadScene");
        auto* target = E().Assets().Load<game::GameSceneSO>(std::string("scenes/") + scene);
        auto* loader = E().FindInScenes<game::SceneLoader>();
        if (!channel || !target || !loader) {
            return false;
        }
        channel->RaiseEvent(target, true, true);
        return FramesUntil(
            [&] {
                return loader->currentlyLoadedScene.Get() == target && E().Scenes().IsLoaded(scene) &&
                       !loader->isLoading;
            },
            1200);
    }
};

TEST_F(SceneChangesSoak, AThousandSceneChangesLeaveMemoryFilesThreadsAndEmittersFlat) {
    SoakAndCheck();
}

TEST_F(SceneChangesSoak, AThousandSceneChangesInAWindowLeaveGraphicsObjectsFlatToo) {
    OpenDisplay();
    SoakAndCheck();
}

}  // namespace
}  // namespace qm::test
