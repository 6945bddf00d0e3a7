#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "engine/runtime/engine.h"

namespace qm::engine {

// The package extensions every engine installs when it boots, so that none appears halfway through a
// frame on first use. Packages add theirs once at start-up, with their types; an engine that already
// has one (added by hand, or before booting) keeps it. Thread-safe.
class ExtensionCatalog {
  public:
    static ExtensionCatalog& Global();

    // T is built from the engine: T(Engine&). Adding the same type again changes nothing.
    template <class T>
    void Add() {
        AddInstaller(typeid(T), [](Engine& engine) {
            if (!engine.FindExtension<T>()) {
                engine.AddExtension(std::make_unique<T>(engine));
            }
        });
    }

    // Installs every catalogued extension the engine does not have yet, in the order they were added.
    void InstallInto(Engine& engine) const;

  private:
    void AddInstaller(std::type_index type, std::function<void(Engine&)> install);

    struct Entry {
        std::type_index type;
        std::function<void(Engine&)> install;
    };
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

}  // namespace qm::engine
