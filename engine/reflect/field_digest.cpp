/*
 * Walks one sample instance to turn a type's reflected fields into a flat list of byte offsets,
 * then replays that list on other instances to feed a digest. Steps keep the order of the fields,
 * which therefore affects the result.
 */
#include "engine/reflect/field_digest.h"

#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_types.h"

namespace qm::engine {

FieldDigestPlan::FieldDigestPlan(const TypeInfo& type, const void* sample) {
    const char* base = static_cast<const char*>(sample);
    void* self = const_cast<void*>(sample);
    for (const FieldInfo* field : type.AllFields()) {
        AddSteps(*field->type, base, static_cast<const char*>(field->address(self)));
    }
}

void FieldDigestPlan::AddSteps(const ValueType& type, const char* base, const char* slot) {
    // A record adds no step of its own; its fields are added in its place, at any depth, still
    // measured from the outermost base.
    if (const auto* record = dynamic_cast<const RecordValueType*>(&type)) {
        for (const FieldInfo& field : record->Fields()) {
            AddSteps(
                *field.type, base,
                static_cast<const char*>(field.address(const_cast<void*>(static_cast<const void*>(slot)))));
        }
        return;
    }
    const ptrdiff_t offset = slot - base;
    // Plain fields of 4 bytes at offsets 8 and 12 become one step of 8 bytes at 8. A gap between
    // fields starts a new step, so padding there stays out of the digest.
    if (const size_t bytes = type.PlainBytes()) {
        // Neighbouring plain fields are read as one run.
        if (!_steps.empty() && _steps.back().bytes > 0 &&
            _steps.back().offset + static_cast<ptrdiff_t>(_steps.back().bytes) == offset) {
            _steps.back().bytes += bytes;
        } else {
            _steps.push_back(Step{offset, bytes, nullptr});
        }
        return;
    }
    // Zero bytes marks a step that goes through its value type, and also stops the next plain
    // field from merging with it.
    _steps.push_back(Step{offset, 0, &type});
}

void FieldDigestPlan::AddTo(const void* instance, ValueDigest& digest) const {
    const char* base = static_cast<const char*>(instance);
    for (const Step& step : _steps) {
        if (step.bytes > 0) {
            digest.Bytes(base + step.offset, step.bytes);
        } else {
            step.value->AddToDigest(base + step.offset, digest);
        }
    }
}

}  // namespace qm::engine
