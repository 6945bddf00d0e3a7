#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm::engine::gl {

// One program's sources without the version line: written in the part of the language shared by
// GLSL 3.30 core and GLSL ES 3.00, so the same text serves the desktop and a phone.
struct ShaderSource {
    std::string_view name;
    std::string_view vertex;
    std::string_view fragment;
};

const ShaderSource& MeshShader();
const ShaderSource& ShadowShader();
const ShaderSource& SkyShader();
const ShaderSource& ParticleShader();
const ShaderSource& UiShader();
std::vector<const ShaderSource*> AllShaders();

// The version line and precision statements for the current context (desktop or ES).
std::string ShaderPrelude(bool es);

}  // namespace qm::engine::gl
