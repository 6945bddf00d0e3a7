/*
 * Compiles a vertex and a fragment shader behind the context's prelude and links them into one
 * program. Build works on local objects and stores the new program only once linking has
 * succeeded, so a failure leaves the previous one usable. Uniform and Use then act on the stored
 * program.
 */
#include "engine/render/gl/gl_program.h"

#include <epoxy/gl.h>

namespace qm::engine::gl {

namespace {

GLuint Compile(GLenum stage, const std::string& text, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Needs a current context, since epoxy asks the driver for its version.
bool IsEsContext() {
    return !epoxy_is_desktop_gl();
}

GlProgram::~GlProgram() {
    if (_id) {
        glDeleteProgram(_id);
    }
}

bool GlProgram::Build(const ShaderSource& source, std::string& error) {
    const std::string prelude = ShaderPrelude(IsEsContext());
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, prelude + std::string(source.vertex), log);
    if (!vs) {
        error = std::string(source.name) + " vertex shader: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude + std::string(source.fragment), log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(source.name) + " fragment shader: " + log;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // While attached, a shader is only marked for deletion and goes with the program, so this
    // holds for both a good and a failed link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        log.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        glDeleteProgram(program);
        error = std::string(source.name) + " program link: " + log;
        return false;
    }
    if (_id) {
        glDeleteProgram(_id);
    }
    _id = program;
    return true;
}

// Locations belong to the program they were asked from, so look them up again after another Build.
int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(_id, name);
}

// Has to come before glUniform calls, which write to the program in use.
void GlProgram::Use() const {
    glUseProgram(_id);
}

}  // namespace qm::engine::gl
