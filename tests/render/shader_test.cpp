/*
 * Compiles shaders on a real driver, using a small offscreen window for the graphics context. One
 * test builds the engine's whole shader list, the other feeds in a faulty source and checks the
 * report. The window is declared before the programs, so it is destroyed after them and their
 * context outlives them.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_shader_sources.h"

namespace qm::test {
namespace {

TEST(ShaderTest, EveryProgramCompilesAndLinks) {
    engine::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.offscreen = true;
    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open(options, error);
    ASSERT_NE(window, nullptr) << error;
    const auto shaders = engine::gl::AllShaders();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(shaders.empty());
    for (const engine::gl::ShaderSource* source : shaders) {
        engine::gl::GlProgram program;
        EXPECT_TRUE(program.Build(*source, error)) << error;
        EXPECT_NE(program.Id(), 0u) << source->name;
    }
}

TEST(ShaderTest, ACompileErrorIsReportedWithTheProgramAndStage) {
    engine::WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.offscreen = true;
    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open(options, error);
    ASSERT_NE(window, nullptr) << error;
    // The vertex stage is valid and the fragment stage uses an undeclared name, so the error must
    // name the fragment stage.
    const engine::gl::ShaderSource broken{"broken", "void main() { gl_Position = vec4(0.0); }",
                                          "out vec4 c; void main() { c = undefinedThing; }"};
    engine::gl::GlProgram program;
    EXPECT_FALSE(program.Build(broken, error));
    EXPECT_NE(error.find("broken fragment shader"), std::string::npos) << error;
    EXPECT_EQ(program.Id(), 0u);
}

}  // namespace
}  // namespace qm::test
