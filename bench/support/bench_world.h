#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/runtime/engine.h"

namespace qm::bench {

// A component whose every-frame hook does nothing: what the frame loop itself costs per component.
class Idle final : public engine::Component {
  public:
    void EveryFrame() override {}
    static void Reflect(engine::TypeBuilder<Idle>&) {}
};

// A component with a few fields of the common kinds, for scene loading.
class Marker final : public engine::Component {
  public:
    int index = 0;
    float weight = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    engine::Ref<engine::SceneObject> neighbour;
    static void Reflect(engine::TypeBuilder<Marker>& t) {
        t.Field("index", &Marker::index)
            .Field("weight", &Marker::weight)
            .Field("label", &Marker::label)
            .Field("offset", &Marker::offset)
            .Field("neighbour", &Marker::neighbour);
    }
};

// Registers the game's types and the benchmark components above. Safe to call more than once.
void RegisterBenchTypes();

// A headless engine (simulated clock, no terminal log) with a temporary folder that is removed with
// the world. The content is a fresh folder inside it, or an existing one (the game's content).
class BenchWorld {
  public:
    BenchWorld();
    explicit BenchWorld(std::filesystem::path contentDir);
    ~BenchWorld();
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    const std::filesystem::path& ContentDir() const { return _contentDir; }
    void Write(const std::string& relative, const std::string& text) const;
    // A scene list naming each scene `name` at "scenes/<name>.scene.json".
    void WriteBuildList(std::initializer_list<std::string> names) const;

    // Creates the engine on the content written so far; preferences and the log file go to
    // `dataDir`, or nowhere (preferences in memory) when it is empty.
    engine::Engine& Start(const std::filesystem::path& dataDir = {});
    // Ends the engine as closing the program would.
    void Stop() { _engine.reset(); }
    engine::Engine& E() { return *_engine; }

  private:
    std::filesystem::path _root;
    std::filesystem::path _contentDir;
    std::unique_ptr<engine::Engine> _engine;
};

// The text of a scene of `count` objects: roots of 50 objects each (a parent and its children), each
// object with a transform and a Marker whose reference points at its parent.
std::string GeneratedScene(int count);

}  // namespace qm::bench
