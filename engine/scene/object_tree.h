#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/reflect/content_error.h"
#include "engine/reflect/json.h"
#include "engine/reflect/value_type.h"

namespace qm::engine {

class AssetDatabase;
class ContentReader;

// Object trees built from scene or template JSON, not yet in any scene: no hook has run. Asset
// references wait in `pendingAssets` until ResolveAssets (main thread); references between objects
// of the tree (template instances included) are already resolved.
struct BuiltTree {
    std::vector<std::unique_ptr<SceneObject>> roots;
    std::vector<PendingAsset> pendingAssets;
    ContentErrors errors;
    bool Ok() const { return errors.empty(); }
};

// Builds the objects of `nodes` (an array of object nodes) read from `file`. Templates named by
// instances are read through `reader`. Safe on a worker thread. Every problem is collected; a tree
// with any error must be discarded as a whole.
BuiltTree BuildObjectTree(const JsonValue& nodes, const std::string& file, const ContentReader& reader);

// Resolves the deferred asset references; false (with errors added) if any is missing or mistyped.
bool ResolveAssets(BuiltTree& tree, AssetDatabase& assets);

// Clears the building mark so the roots can go live in a scene.
void ReleaseBuiltRoot(SceneObject& root);

}  // namespace qm::engine
