#pragma once

#include <string>

#include "engine/render/gl/gl_shader_sources.h"

namespace qm::engine::gl {

// A linked shader program. Needs a current OpenGL context for its whole life.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links `source` with the context's prelude. False with the compiler's log in
    // `error` (prefixed by the program and stage) on failure.
    bool Build(const ShaderSource& source, std::string& error);
    unsigned Id() const { return _id; }
    // Location of a uniform; -1 when it is absent (setting it then does nothing).
    int Uniform(const char* name) const;
    void Use() const;

  private:
    unsigned _id = 0;
};

// True for an OpenGL ES context (the prelude differs).
bool IsEsContext();

}  // namespace qm::engine::gl
