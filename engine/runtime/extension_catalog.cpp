/*
 * Keeps one install function per type and runs them, in insertion order, against an engine.
 */
#include "engine/runtime/extension_catalog.h"

#include <algorithm>

namespace qm::engine {

ExtensionCatalog& ExtensionCatalog::Global() {
    static ExtensionCatalog catalog;
    return catalog;
}

void ExtensionCatalog::AddInstaller(std::type_index type, std::function<void(Engine&)> install) {
    std::lock_guard lock(_mutex);
    if (std::none_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.type == type; })) {
        _entries.push_back(Entry{type, std::move(install)});
    }
}

void ExtensionCatalog::InstallInto(Engine& engine) const {
    // Installing from a copy keeps the mutex free while callbacks run, so one that calls Add does
    // not deadlock on it.
    std::vector<Entry> entries;
    {
        std::lock_guard lock(_mutex);
        entries = _entries;
    }
    for (const Entry& entry : entries) {
        entry.install(engine);
    }
}

}  // namespace qm::engine
