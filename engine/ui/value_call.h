#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/operation_argument.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class Log;

// An author-bound call that receives the widget's new value (a slider's float, a toggle's bool)
// instead of a fixed argument. In content: {"target": {"ref": 3, "component": "SettingsPanel"},
// "operation": "SetSFXVolume"}.
struct ValueCall {
    Ref<Component> target;
    std::string operation;

    static void Reflect(TypeBuilder<ValueCall>& t) {
        t.Field("target", &ValueCall::target).Field("operation", &ValueCall::operation);
    }
};

// Calls every binding in order with `value`, each guarded; a missing target or an operation that
// does not take that kind of value is logged and skipped.
void InvokeValueCalls(const std::vector<ValueCall>& calls, const OperationArgument& value, Log& log);

// Logs each binding that could never be called with a value of `kind`; `owner` names
// the widget in the messages. True when all of them fit.
bool CheckValueCalls(const std::vector<ValueCall>& calls, OperationArgument::Kind kind,
                     const Component& owner, Log& log);

}  // namespace qm::engine
