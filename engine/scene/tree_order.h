#pragma once

namespace qm::engine {

class SceneManager;
class SceneObject;

// Whether `a` comes before `b` in scene load order, then depth-first tree order (a parent before
// its children, earlier siblings before later ones). Objects outside the loaded scenes come last.
bool TreeOrderBefore(const SceneManager& scenes, const SceneObject& a, const SceneObject& b);

}  // namespace qm::engine
