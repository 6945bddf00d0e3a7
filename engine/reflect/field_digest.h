#pragma once

#include <cstddef>
#include <vector>

#include "engine/reflect/value_digest.h"

namespace qm::engine {

class ValueType;
struct TypeInfo;

// How to digest every reflected field of one type, its bases' and its records' fields included:
// plain values as their bytes, the rest through their value type. Built once from any instance;
// fit for every instance of that exact type. A field added to the type's Reflect is part of it.
// Instances are passed as reflection hands them to field addresses: components and assets by their
// Object base, records as themselves.
class FieldDigestPlan {
  public:
    FieldDigestPlan(const TypeInfo& type, const void* sample);
    void AddTo(const void* instance, ValueDigest& digest) const;

  private:
    struct Step {
        ptrdiff_t offset;
        size_t bytes;            // plain value: its size
        const ValueType* value;  // otherwise
    };
    void AddSteps(const ValueType& type, const char* base, const char* slot);
    std::vector<Step> _steps;
};

}  // namespace qm::engine
