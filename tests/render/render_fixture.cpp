/*
 * Turns a scene's JSON into pixels that tests can check: the text is written as content, the
 * engine boots from it, a window opens on that engine, and the drawn picture is read back as RGBA
 * bytes. Booting comes before opening the display, and capturing needs the display.
 */
#include "tests/render/render_fixture.h"

#include <cstdlib>

#include "engine/render/render_system.h"

namespace qm::test {

void RenderFixture::TearDown() {
    // The display was opened on this engine, so its parts are released while the engine still
    // exists.
    _display = {};
    EngineFixture::TearDown();
}

void RenderFixture::BootScene(const std::string& sceneJson, glm::ivec2 size) {
    WriteBuildList({"Reference"});
    WriteContent("scenes/Reference.scene.json", sceneJson);
    const bool booted = E().Boot();
    std::string errors;
    for (const engine::LogEntry& entry : Log().Captured()) {
        errors += entry.message + "\n";
    }
    // A fatal assertion leaves only this function, so the calling test runs on without a display.
    ASSERT_TRUE(booted) << errors;
    OpenDisplay(size);
}

void RenderFixture::OpenDisplay(glm::ivec2 size) {
    engine::WindowOptions options;
    options.width = size.x;
    options.height = size.y;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    options.offscreen = driver == nullptr || std::string(driver) == "offscreen";
    options.vsync = false;
    std::string error;
    _display = engine::OpenWindow(E(), options, error);
    ASSERT_NE(_display.render, nullptr) << error;
}

engine::PixelImage RenderFixture::Capture() {
    engine::PixelImage image;
    // ASSERT macros need a void function, so a missing display is recorded as a failure and an
    // empty image returned.
    if (!_display.render) {
        ADD_FAILURE() << "no display";
        return image;
    }
    std::string error;
    EXPECT_TRUE(_display.render->Capture(image, error)) << error;
    return image;
}

glm::ivec3 PixelAt(const engine::PixelImage& image, int x, int y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

double MeanBrightness(const engine::PixelImage& image) {
    double sum = 0.0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        // Alpha is left out: a pixel of 255, 0, 0 adds 85.
        sum += (image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2]) / 3.0;
    }
    return sum / (static_cast<double>(image.width) * image.height);
}

void KeepShot(const engine::PixelImage& image, const std::string& name) {
    const char* folder = std::getenv("QM_RENDER_TEST_SHOTS");
    if (!folder || !*folder) {
        return;
    }
    std::string error;
    engine::WritePng(image, std::filesystem::path(folder) / (name + ".png"), error);
}

}  // namespace qm::test
