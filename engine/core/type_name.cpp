/*
 * Finds a readable type name for messages: the installed lookup is asked first, then the demangled
 * C++ name of the instance's dynamic type. The atomic pointer lets the lookup be installed while
 * other threads ask for names.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/object.h"

namespace qm::engine {

namespace {

std::atomic<RegisteredTypeName> registeredName{nullptr};

}  // namespace

void SetRegisteredTypeName(RegisteredTypeName lookup) {
    registeredName.store(lookup, std::memory_order_release);
}

std::string TypeNameOf(const Object& instance) {
    if (const RegisteredTypeName lookup = registeredName.load(std::memory_order_acquire)) {
        if (const std::string* name = lookup(instance)) {
            return *name;
        }
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(instance).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(instance).name();
    // __cxa_demangle allocates with malloc; the text is already copied into name.
    std::free(demangled);
    const size_t colon = name.rfind("::");
    // Keeps what follows the last "::", so "a::b::C" becomes "C".
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace qm::engine
