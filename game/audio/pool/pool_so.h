#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "game/audio/pool/i_factory.h"
#include "game/audio/pool/i_pool.h"

namespace qm::game {

// A pool that is a data asset, so that it and its idle members outlive scene changes. Members (T, a
// pointer-like handle that reads false when it holds none) are made by the pool's factory and handed
// out last in, first out; the pool grows by one member whenever a request finds it empty. It does
// not notice a member returned twice: callers return each member once. Without a factory nothing
// can be made: an error is logged and requests yield none.
template <class T>
class PoolSO : public engine::DataAsset, public IPool<T> {
  public:
    // Idle members; the top (the back) is the one returned most recently.
    std::vector<T> Available;

    virtual IFactory<T>* Factory() const = 0;
    virtual void SetFactory(IFactory<T>* factory) = 0;

    // Makes `num` members once; a second call is refused with a warning.
    void Prewarm(int num) override {
        if (_hasBeenPrewarmed) {
            if (engine::Engine* engine = GetEngine()) {
                engine->GetLog().Warning(AlreadyPrewarmedMessage(Name()));
            }
            return;
        }
        for (int i = 0; i < num; ++i) {
            T member = Create();
            if (member) {
                Available.push_back(std::move(member));
            }
        }
        _hasBeenPrewarmed = true;
    }

    T Request() override {
        // Members destroyed while idle read as none and are passed over.
        while (!Available.empty()) {
            T member = std::move(Available.back());
            Available.pop_back();
            if (member) {
                return member;
            }
        }
        return Create();
    }

    virtual std::vector<T> Request(int num) {
        std::vector<T> members;
        members.reserve(num > 0 ? static_cast<size_t>(num) : 0);
        for (int i = 0; i < num; ++i) {
            members.push_back(Request());
        }
        return members;
    }

    void Return(T member) override {
        if (member) {
            Available.push_back(std::move(member));
        }
    }

    virtual void Return(const std::vector<T>& members) {
        for (const T& member : members) {
            Return(member);
        }
    }

    // When the asset is disabled (unloaded, or the run ends).
    void WhenDisabled() override {
        Available.clear();
        _hasBeenPrewarmed = false;
    }

    static std::string AlreadyPrewarmedMessage(const std::string& poolName) {
        return "Pool " + poolName + " has already been prewarmed.";
    }
    static std::string NoFactoryMessage(const std::string& poolName) {
        return "Pool " + poolName + " has no factory, so it cannot create members.";
    }

  protected:
    virtual T Create() {
        IFactory<T>* factory = Factory();
        if (!factory) {
            if (engine::Engine* engine = GetEngine()) {
                engine->GetLog().Error(NoFactoryMessage(Name()));
            }
            return T{};
        }
        return factory->Create();
    }

    bool HasBeenPrewarmed() const { return _hasBeenPrewarmed; }
    void SetHasBeenPrewarmed(bool prewarmed) { _hasBeenPrewarmed = prewarmed; }

  private:
    bool _hasBeenPrewarmed = false;
};

}  // namespace qm::game
