/*
 * Orders two objects by scene, then by position in the tree, by climbing parent links from both
 * until they are siblings.
 */
#include "engine/scene/tree_order.h"

#include "engine/core/scene_object.h"
#include "engine/scene/scene_manager.h"

namespace qm::engine {

namespace {

size_t SceneIndex(const SceneManager& scenes, const Scene* scene) {
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        if (scenes.SceneAt(s) == scene) {
            return s;
        }
    }
    // One past the last index, so an object in no loaded scene sorts after all others; two such
    // objects are unordered.
    return scenes.SceneCount();
}

int Depth(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

bool TreeOrderBefore(const SceneManager& scenes, const SceneObject& a, const SceneObject& b) {
    if (&a == &b) {
        return false;
    }
    const Scene* sceneA = a.GetScene();
    const Scene* sceneB = b.GetScene();
    if (sceneA != sceneB) {
        return SceneIndex(scenes, sceneA) < SceneIndex(scenes, sceneB);
    }
    const SceneObject* x = &a;
    const SceneObject* y = &b;
    const int depthA = Depth(a);
    const int depthB = Depth(b);
    // Lifts the deeper object to the other's level: depths 3 and 1 mean two steps up for `x`.
    for (int d = depthA; d > depthB; --d) {
        x = x->Parent();
    }
    for (int d = depthB; d > depthA; --d) {
        y = y->Parent();
    }
    if (x == y) {
        return depthA < depthB;  // one holds the other
    }
    // Both climb in step; roots stop the loop too, as both parents are null.
    while (x->Parent() != y->Parent()) {
        x = x->Parent();
        y = y->Parent();
    }
    // Siblings, or roots of the same scene.
    return x->IndexInParent() < y->IndexInParent();
}

}  // namespace qm::engine
