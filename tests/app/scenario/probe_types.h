/*
 * Gives scenario tests small assets and a component whose effects can be read back after a script
 * has run. Each type names in its Reflect what a script can reach, be it fields, operations or a
 * raise handler, and the handlers record what happened in plain members. RegisterProbeTypes enters
 * the types in the global registry, which has to happen before content that names one of them is
 * loaded.
 */
#pragma once

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::test {

// Small reflected types that give the runner something to read, write, call and raise.
enum class ProbeMode { Idle, Busy };
// Has to list the same names and numbers as ProbeMode: a script writes a mode by name, so Busy is
// looked up here and stored as 1.
inline engine::EnumNames ReflectEnum(ProbeMode) {
    return {{"Idle", 0}, {"Busy", 1}};
}

class ProbeDataSO : public engine::DataAsset {
  public:
    int level = 0;
    float speed = 0.0f;
    ProbeMode mode = ProbeMode::Idle;
    std::string label;
    engine::AssetRef<ProbeDataSO> other;

    static void Reflect(engine::TypeBuilder<ProbeDataSO>& t) {
        t.Field("level", &ProbeDataSO::level)
            .Field("speed", &ProbeDataSO::speed)
            .Field("mode", &ProbeDataSO::mode)
            .Field("label", &ProbeDataSO::label)
            .Field("other", &ProbeDataSO::other);
    }
};

// Raised through its bindable RaiseEvent(int).
class ProbeChannelSO : public engine::DataAsset {
  public:
    std::vector<int> raised;
    void RaiseEvent(int value) { raised.push_back(value); }

    static void Reflect(engine::TypeBuilder<ProbeChannelSO>& t) {
        t.Operation("RaiseEvent", &ProbeChannelSO::RaiseEvent);
    }
};

// Raised through a raise description: (ProbeDataSO, bool).
class ProbePairChannelSO : public engine::DataAsset {
  public:
    // Borrowed from the raise argument; this class never deletes it.
    ProbeDataSO* lastData = nullptr;
    bool lastFlag = false;
    int raisedCount = 0;

    static void Reflect(engine::TypeBuilder<ProbePairChannelSO>& t) {
        t.Raise([](ProbePairChannelSO& self, const std::vector<engine::RaiseArgument>& args) {
            // The size test comes first, so neither args[0] nor args[1] is read from a list of
            // another length. Everything is checked before a member changes, so a refused raise
            // leaves raisedCount as it was.
            ProbeDataSO* data = args.size() == 2 ? args[0].AssetAs<ProbeDataSO>() : nullptr;
            if (!data || args[1].literal.kind != engine::OperationArgument::Kind::Bool) {
                throw std::invalid_argument("expects (ProbeDataSO, bool)");
            }
            self.lastData = data;
            self.lastFlag = args[1].literal.boolean;
            ++self.raisedCount;
        });
    }
};

class ProbeComponent : public engine::Component {
  public:
    int count = 0;
    std::string label;
    int framesSeen = 0;
    std::vector<bool> focusChanges;

    void Bump() { ++count; }
    void Add(int amount) { count += amount; }
    // The cast drops the fraction: a count of 9 scaled by 1.5 gives 13.5 and is stored as 13.
    void Scale(float factor) { count = static_cast<int>(static_cast<float>(count) * factor); }
    void Explode() { throw std::runtime_error("boom"); }
    void EveryFrame() override { ++framesSeen; }
    void WhenFocusChanged(bool focus) override { focusChanges.push_back(focus); }

    static void Reflect(engine::TypeBuilder<ProbeComponent>& t) {
        t.Field("count", &ProbeComponent::count)
            .Field("label", &ProbeComponent::label)
            .Field("framesSeen", &ProbeComponent::framesSeen)
            .Operation("Bump", &ProbeComponent::Bump)
            .Operation("Add", &ProbeComponent::Add)
            .Operation("Scale", &ProbeComponent::Scale)
            .Operation("Explode", &ProbeComponent::Explode);
    }
};

inline void RegisterProbeTypes() {
    // The registry is shared by the whole process, so repeated calls must not register a type
    // twice.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry& types = engine::TypeRegistry::Global();
        types.Register<ProbeDataSO>("ProbeDataSO");
        types.Register<ProbeChannelSO>("ProbeChannelSO");
        types.Register<ProbePairChannelSO>("ProbePairChannelSO");
        types.Register<ProbeComponent>("ProbeComponent");
    });
}

}  // namespace qm::test
