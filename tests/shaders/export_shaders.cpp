// Writes every program's two stages, with the version line of each target language, as files a
// stand-alone compiler can check: DIR/<name>.<es|core>.<vert|frag>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/gl/gl_shader_sources.h"

int main(int argc, char** argv) {
    // A wrong call exits with 2 and a file that cannot be written with 1, so a calling script can
    // tell the two apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_export_shaders DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const bool es : {true, false}) {
        // The prelude depends only on the target language, so one copy per pass serves both stages
        // of every program. It has to go out ahead of the stage text, because GLSL accepts a
        // version line only before any other code.
        const std::string prelude = qm::engine::gl::ShaderPrelude(es);
        for (const qm::engine::gl::ShaderSource* source : qm::engine::gl::AllShaders()) {
            const std::string stem = std::string(source->name) + (es ? ".es" : ".core");
            const std::pair<const char*, std::string_view> stages[] = {{".vert", source->vertex},
                                                                       {".frag", source->fragment}};
            for (const auto& [extension, text] : stages) {
                std::ofstream out(dir / (stem + extension));
                out << prelude << text;
                // A stream that failed to open stays failed through the writes, so this one test
                // covers opening as well as writing.
                if (!out) {
                    std::fprintf(stderr, "qm_export_shaders: cannot write %s%s\n", stem.c_str(), extension);
                    return 1;
                }
            }
        }
    }
    return 0;
}
