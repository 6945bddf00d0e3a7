/*
 * Passes a widget's new value to the operations bound to it, and can check those bindings against
 * the type registry without calling anything. The check only logs and returns a verdict; it
 * changes no binding, so InvokeValueCalls resolves each target afresh at the time of the call.
 */
#include "engine/ui/value_call.h"

#include <fmt/format.h>

#include "engine/platform/log.h"
#include "engine/reflect/operation_call.h"

namespace qm::engine {

void InvokeValueCalls(const std::vector<ValueCall>& calls, const OperationArgument& value, Log& log) {
    for (const ValueCall& call : calls) {
        Component* target = call.target.Get();
        if (!target) {
            log.Error(fmt::format("binding to \"{}\": missing reference: target", call.operation));
            continue;
        }
        InvokeOperation(*target, call.operation, value, log);
    }
}

bool CheckValueCalls(const std::vector<ValueCall>& calls, OperationArgument::Kind kind,
                     const Component& owner, Log& log) {
    bool ok = true;
    for (const ValueCall& call : calls) {
        const Component* target = call.target.Get();
        if (!target) {
            continue;  // reported when it is called
        }
        const TypeInfo* type = TypeRegistry::Global().Find(*target);
        // A target whose type is not registered also gives a null operation, so it ends in the
        // same error as an unknown name.
        const OperationInfo* operation = type ? type->FindOperation(call.operation) : nullptr;
        if (!operation) {
            log.Error(fmt::format("{}: {} has no bindable operation \"{}\"", owner.DebugPath(),
                                  TypeNameOf(*target), call.operation));
            // The loop goes on after a failure, so one check logs every unfit binding.
            ok = false;
        } else if (!ArgumentFits(operation->argument, kind)) {
            log.Error(fmt::format("{}: operation \"{}\" of {} takes {}, not the widget's {}",
                                  owner.DebugPath(), call.operation, TypeNameOf(*target),
                                  OperationArgument::KindName(operation->argument),
                                  OperationArgument::KindName(kind)));
            ok = false;
        }
    }
    return ok;
}

}  // namespace qm::engine
