/*
 * Gives each benchmark a throwaway engine: a temporary folder, content written as JSON text, and
 * an engine started on that content. Component types are registered in the constructor, before any
 * scene can name them. Content goes in through Write and WriteBuildList, then Start builds the
 * engine on the same folder. There is no engine until Start runs, so E() must come after it.
 */
#include "bench/support/bench_world.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "game/register_types.h"

namespace qm::bench {

void RegisterBenchTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        game::RegisterTypes();
        engine::TypeRegistry::Global().Register<Idle>("Idle");
        engine::TypeRegistry::Global().Register<Marker>("Marker");
    });
}

BenchWorld::BenchWorld(std::filesystem::path contentDir) : _contentDir(std::move(contentDir)) {
    RegisterBenchTypes();
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    // mkdtemp fills in the X's of this buffer in place, so _root is taken from it only after the
    // call.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    _root = pattern;
    if (_contentDir.empty()) {
        _contentDir = _root / "content";
        std::filesystem::create_directories(_contentDir);
    }
}

BenchWorld::BenchWorld() : BenchWorld(std::filesystem::path()) {}

BenchWorld::~BenchWorld() {
    // The engine goes before the folder it runs on. The error_code overload keeps a failed removal
    // from throwing out of the destructor.
    _engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
}

void BenchWorld::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = _contentDir / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void BenchWorld::WriteBuildList(std::initializer_list<std::string> names) const {
    std::string json = "{\"scenes\": [";
    for (const std::string& name : names) {
        // A list still ending in "[" has no entry yet, so only later names get a comma in front.
        json += fmt::format("{}{{\"name\": \"{}\", \"path\": \"scenes/{}.scene.json\"}}",
                            json.back() == '[' ? "" : ", ", name, name);
    }
    Write("build.json", json + "]}");
}

engine::Engine& BenchWorld::Start(const std::filesystem::path& dataDir) {
    // The old engine is destroyed before the next is built, so a reference from an earlier Start
    // is dead from here on.
    _engine.reset();
    engine::EngineOptions options;
    options.simulated = true;
    options.contentDir = _contentDir;
    options.dataDir = dataDir;
    options.logToTerminal = false;
    options.inMemoryPreferences = dataDir.empty();
    options.seed = 1;
    _engine = std::make_unique<engine::Engine>(options);
    return *_engine;
}

std::string GeneratedScene(int count) {
    constexpr int kGroup = 50;
    std::string out = "{\"objects\": [\n";
    // Ids equal the running index: a count of 120 gives roots 0, 50 and 100, the last with
    // children 101 to 119. A count of zero leaves the list empty.
    for (int first = 0; first < count; first += kGroup) {
        const int last = std::min(first + kGroup, count);
        out += fmt::format(
            "{}{{\"id\": {}, \"name\": \"Group{}\", \"transform\": {{\"position\": [{}, 0, 0]}},\n"
            " \"components\": [{{\"type\": \"Marker\", \"fields\": {{\"index\": {}, \"label\": "
            "\"group\"}}}}],\n"
            " \"children\": [\n",
            first == 0 ? "" : ",\n", first, first, first, first);
        for (int i = first + 1; i < last; ++i) {
            out += fmt::format(
                "  {}{{\"id\": {}, \"name\": \"Item{}\", \"tag\": \"Item\",\n"
                "   \"transform\": {{\"position\": [{}, 1, 2], \"rotation\": [0, 90, 0], \"scale\": [1, 1, "
                "1]}},\n"
                "   \"components\": [{{\"type\": \"Marker\", \"fields\": {{\"index\": {}, \"weight\": 0.5, "
                "\"label\": \"item\", \"offset\": [1, 2, 3], \"neighbour\": {{\"ref\": {}}}}}}}]}}\n",
                i == first + 1 ? "" : ",", i, i, i, i, first);
        }
        out += " ]}";
    }
    return out + "\n]}\n";
}

}  // namespace qm::bench
