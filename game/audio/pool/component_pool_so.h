#pragma once

#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/audio/pool/pool_so.h"

namespace qm::game {

// A pool of components whose scene objects all hang under one root object, named after the pool
// asset: idle members inactive, members in use active (they never leave the root). The root is made
// on first use at the top of the active scene, or under the parent once SetParent gave one; the
// members live in the root's scene. Disabling the asset destroys the root with every member.
template <class T>
class ComponentPoolSO : public PoolSO<engine::Ref<T>> {
    static_assert(std::is_base_of_v<engine::Component, T>, "a component pool holds components");
    using Base = PoolSO<engine::Ref<T>>;

  public:
    using Member = engine::Ref<T>;
    using Base::Request;
    using Base::Return;

    // Places the root (made now if needed) under `parent` (none: the top of its scene), keeping its
    // world position.
    void SetParent(engine::SceneObject* parent) {
        _parent.Reset(parent);
        if (engine::SceneObject* root = PoolRoot()) {
            root->SetParent(parent);
        }
    }

    // An idle member (or a new one), activated.
    Member Request() override {
        Member member = Base::Request();
        if (T* component = member.Get()) {
            component->Owner().SetActive(true);
        }
        return member;
    }

    // Puts the member's object back under the root, deactivated, then on the stack.
    void Return(Member member) override {
        if (T* component = member.Get()) {
            engine::SceneObject& object = component->Owner();
            if (engine::SceneObject* root = PoolRoot()) {
                object.SetParent(root);
            }
            object.SetActive(false);
        }
        Base::Return(std::move(member));
    }

    void WhenDisabled() override {
        Base::WhenDisabled();
        if (engine::SceneObject* root = _poolRoot.Get()) {
            root->Destroy();
        }
        _poolRoot.Reset();
    }

    // The root if it has been made and is not being destroyed; none otherwise.
    engine::SceneObject* ExistingRoot() const {
        engine::SceneObject* root = _poolRoot.Get();
        return root && !root->IsDestroyPending() ? root : nullptr;
    }

  protected:
    // A new member from the factory, placed under the root and deactivated.
    Member Create() override {
        Member member = Base::Create();
        if (T* component = member.Get()) {
            engine::SceneObject& object = component->Owner();
            if (engine::SceneObject* root = PoolRoot()) {
                object.SetParent(root);
            }
            object.SetActive(false);
        }
        return member;
    }

  private:
    engine::SceneObject* PoolRoot() {
        if (engine::SceneObject* root = ExistingRoot()) {
            return root;
        }
        engine::SceneObject* parent = _parent.Get();
        engine::Engine* engine = parent ? &parent->GetEngine() : this->GetEngine();
        engine::Scene* scene = parent   ? parent->GetScene()
                               : engine ? engine->Scenes().ActiveScene()
                                        : nullptr;
        if (!scene) {
            if (engine) {
                engine->GetLog().Error("Pool " + this->Name() + " has no scene to keep its members in.");
            }
            return nullptr;
        }
        engine::SceneObject& root = scene->CreateObject(this->Name(), parent);
        _poolRoot.Reset(&root);
        return &root;
    }

    engine::Ref<engine::SceneObject> _poolRoot;
    engine::Ref<engine::SceneObject> _parent;
};

}  // namespace qm::game
