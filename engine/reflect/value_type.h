#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/content_error.h"
#include "engine/reflect/json.h"
#include "engine/reflect/value_digest.h"

namespace qm::engine {

class DataAsset;
class Object;
class SceneObject;
class ValueType;

// A reference to an object of the same tree, waiting until the whole tree is built.
struct PendingRef {
    void* slot;
    const ValueType* type;
    int64_t id;
    std::string component;
    std::string objectPath;
    int line;
};

// A reference to a data asset, resolved on the main thread before the tree goes live.
struct PendingAsset {
    void* slot;
    const ValueType* type;
    std::string path;
    std::string file;
    std::string objectPath;
    int line;
};

// Loads data assets by path for the reader (the asset database, which sits above reflection).
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    // The asset, or null (the source reports why).
    virtual DataAsset* Load(std::string_view path) = 0;
};

// Where a value is being read, and where deferred references go.
struct ReadContext {
    std::string file;
    std::string objectPath;
    std::string_view field;
    ContentErrors* errors = nullptr;
    // Scene-local references ({"ref": id}); null where they are not allowed (data assets).
    std::vector<PendingRef>* pendingRefs = nullptr;
    // With `assets` set, asset references resolve at once; otherwise they are deferred here.
    std::vector<PendingAsset>* pendingAssets = nullptr;
    AssetSource* assets = nullptr;

    void Error(int line, std::string message) const;
};

// How one kind of reflected value is read from and written to JSON.
class ValueType {
  public:
    virtual ~ValueType() = default;
    virtual std::string Name() const = 0;
    // Reads `json` into `slot`; on a problem reports it through the context and returns false.
    virtual bool Read(const JsonValue& json, void* slot, ReadContext& context) const = 0;
    virtual JsonValue Write(const void* slot) const = 0;
    // Gives weak references their field name so that a missing target can be reported by name.
    virtual void NameReferences(void* /*slot*/, std::string_view /*field*/) const {}
    // For reference types: points `slot` at `target`; false if the target is of the wrong kind.
    virtual bool Assign(void* /*slot*/, Object* /*target*/) const { return false; }
    // For references to scene objects or components: the object to look the component up on.
    virtual bool WantsComponent() const { return false; }
    // For arrays: the type of the elements, and the address of element `index` (null past the end).
    virtual const ValueType* ElementType() const { return nullptr; }
    virtual void* Element(void* /*slot*/, size_t /*index*/) const { return nullptr; }
    // The size of the value when its bytes are the whole value (numbers, flags, vectors, colours,
    // enums), so that comparing them compares values; 0 for values that own memory or point elsewhere.
    virtual size_t PlainBytes() const { return 0; }
    // Adds the value to `digest`: equal values, equal digests. The default goes through Write.
    virtual void AddToDigest(const void* slot, ValueDigest& digest) const;
};

}  // namespace qm::engine
