#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/type_registry.h"

namespace qm::test {

// Appends "<object>.<hook>" to a shared journal for every hook, so tests can compare orders.
class Recorder : public engine::Component {
  public:
    std::vector<std::string>* journal = nullptr;
    // Optional reaction run inside a hook ("WhenEnabled", ...), to test re-entrant changes.
    std::function<void(Recorder&, const std::string& hook)> react;
    int frames = 0;

    void WhenCreated() override { Note("WhenCreated"); }
    void WhenEnabled() override { Note("WhenEnabled"); }
    void WhenStarted() override { Note("WhenStarted"); }
    void EveryFrame() override {
        ++frames;
        Note("EveryFrame");
    }
    void WhenDisabled() override { Note("WhenDisabled"); }
    void WhenDestroyed() override { Note("WhenDestroyed"); }

    static void Reflect(engine::TypeBuilder<Recorder>&) {}

  private:
    void Note(const std::string& hook) {
        if (journal) {
            journal->push_back(Owner().Name() + "." + hook);
        }
        if (react) {
            react(*this, hook);
        }
    }
};

}  // namespace qm::test
