#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/operation_argument.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

class Log;

// An author-bound call: a component of the scene, one of its bindable operations and the argument.
// In content: {"target": {"ref": 3, "component": "InitializationLoader"}, "operation": "AcceptPrivacyPolicy"}
// with an optional "argument" (int, float, bool or string).
struct OperationCall {
    Ref<Component> target;
    std::string operation;
    OperationArgument argument;

    static void Reflect(TypeBuilder<OperationCall>& t) {
        t.Field("target", &OperationCall::target)
            .Field("operation", &OperationCall::operation)
            .Field("argument", &OperationCall::argument);
    }
};

// Whether an operation taking `wanted` can be called with a `given` argument: the same kind, an int
// for a float, or any argument for an operation that takes none (it is ignored).
bool ArgumentFits(OperationArgument::Kind wanted, OperationArgument::Kind given);

// Calls an operation of `target` by name, converting the argument where that is lossless (an int
// argument for a float operation). Errors (no such operation, wrong argument) are logged; false then.
bool InvokeOperation(Component& target, std::string_view operation, const OperationArgument& argument,
                     Log& log);

// Calls every binding in order, each guarded, skipping missing targets with an error.
void InvokeAll(const std::vector<OperationCall>& calls, Log& log);

}  // namespace qm::engine
