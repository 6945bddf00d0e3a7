/*
 * Turns a named call on a component into a real member call. The batch entry resolves each target
 * and passes it to the single-call path, which finds the operation, adapts the argument and runs
 * the stored callable under a guard. A call that cannot be made is logged, and the batch goes on
 * with its next entry.
 */
#include "engine/reflect/operation_call.h"

#include <fmt/format.h>

#include "engine/core/guard.h"
#include "engine/core/scene_object.h"
#include "engine/platform/log.h"

namespace qm::engine {

namespace {

// The argument as the operation wants it, or false when it cannot be converted.
bool Convert(const OperationArgument& given, OperationArgument::Kind wanted, OperationArgument& out) {
    out = given;
    if (!ArgumentFits(wanted, given.kind)) {
        return false;
    }
    // An int 3 given to a float operation becomes kind Float with number 3.0. The float callable
    // reads only the number member, so changing the kind alone would pass on a stale value.
    if (wanted == OperationArgument::Kind::Float && given.kind == OperationArgument::Kind::Int) {
        out.kind = wanted;
        out.number = static_cast<double>(given.integer);
    }
    return true;
}

}  // namespace

bool ArgumentFits(OperationArgument::Kind wanted, OperationArgument::Kind given) {
    return given == wanted || wanted == OperationArgument::Kind::None ||
           (wanted == OperationArgument::Kind::Float && given == OperationArgument::Kind::Int);
}

bool InvokeOperation(Component& target, std::string_view operation, const OperationArgument& argument,
                     Log& log) {
    // The lookup uses the object's exact dynamic type, so an unregistered subclass finds nothing
    // even when its base is registered.
    const TypeInfo* type = TypeRegistry::Global().Find(target);
    const OperationInfo* info = type ? type->FindOperation(operation) : nullptr;
    if (!info) {
        log.Error(fmt::format("{}: no bindable operation \"{}\"", target.DebugPath(), operation));
        return false;
    }
    OperationArgument converted;
    if (!Convert(argument, info->argument, converted)) {
        log.Error(fmt::format("{}: operation \"{}\" takes {}, not {}", target.DebugPath(), operation,
                              OperationArgument::KindName(info->argument),
                              OperationArgument::KindName(argument.kind)));
        return false;
    }
    // The callable casts its void pointer back from Object*, so the target must be converted to
    // Object* before its type is erased.
    return Guarded(
        log, [&] { return target.DebugPath(); }, info->name.c_str(),
        [&] { info->invoke(static_cast<Object*>(&target), converted); });
}

void InvokeAll(const std::vector<OperationCall>& calls, Log& log) {
    for (const OperationCall& call : calls) {
        Component* target = call.target.Get();
        if (!target) {
            log.Error(fmt::format("binding to \"{}\": missing reference: target", call.operation));
            continue;
        }
        InvokeOperation(*target, call.operation, call.argument, log);
    }
}

}  // namespace qm::engine
