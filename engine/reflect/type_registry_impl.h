/*
 * Sorts types into components, assets and plain records, and builds the value type of a record
 * from its reflected fields.
 */
#pragma once

// Template definitions of type_registry.h that need the complete component and asset types.

#include "engine/core/component.h"
#include "engine/core/data_asset.h"

namespace qm::engine {

template <class T>
TypeKind TypeRegistry::KindOf() {
    if constexpr (std::is_base_of_v<Component, T>) {
        return TypeKind::Component;
    } else if constexpr (std::is_base_of_v<DataAsset, T>) {
        return TypeKind::Asset;
    } else {
        return TypeKind::Record;
    }
}

template <class R>
const ValueType& RecordTypeOf() {
    // Built once per record type, on first use. The local description only collects fields, so
    // operations declared by the record are dropped.
    static const RecordValueType type = [] {
        TypeInfo info;
        TypeBuilder<R> builder(info);
        R::Reflect(builder);
        return RecordValueType(typeid(R).name(), std::move(info.fields));
    }();
    return type;
}

}  // namespace qm::engine
