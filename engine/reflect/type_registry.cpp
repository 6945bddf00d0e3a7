/*
 * Stores type descriptions and answers lookups by name, C++ type or instance. The registry owns
 * the descriptions, while both maps hold plain pointers to them. Descriptions link to their bases,
 * and member lookups climb that chain. A base must be registered before its derived types, because
 * the link is resolved during registration.
 */
#include "engine/reflect/type_registry.h"

#include <algorithm>
#include <stdexcept>

namespace qm::engine {

// The pointers refer into the field vectors, so adding fields to a description afterwards can
// invalidate them.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out = base ? base->AllFields() : std::vector<const FieldInfo*>{};
    for (const FieldInfo& f : fields) {
        out.push_back(&f);
    }
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // Starting at the most derived type lets its field hide a base field of the same name, though
    // AllFields lists both.
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == field) {
                return &f;
            }
        }
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const OperationInfo& o : t->operations) {
            if (o.name == operation) {
                return &o;
            }
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

namespace {

const std::string* RegisteredNameOf(const Object& instance) {
    const TypeInfo* info = TypeRegistry::Global().Find(instance);
    return info ? &info->name : nullptr;
}

}  // namespace

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    [[maybe_unused]] static const bool named = (SetRegisteredTypeName(&RegisteredNameOf), true);
    return registry;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    if (auto it = _byName.find(info->name); it != _byName.end()) {
        // Registering twice (a second engine in one process) keeps the first description.
        return *it->second;
    }
    // The reference is taken before the move empties the pointer; the description stays at its
    // heap address when the vector grows.
    const TypeInfo& ref = *info;
    _byName.emplace(ref.name, &ref);
    // If a type is registered under two names, both names resolve, but lookup by type keeps giving
    // the first description.
    _byType.emplace(ref.type, &ref);
    _types.push_back(std::move(info));
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : _types) {
        out.push_back(t.get());
    }
    // Names are unique here, so the result does not depend on registration order.
    std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    return out;
}

}  // namespace qm::engine
