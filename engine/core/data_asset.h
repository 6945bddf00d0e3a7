#pragma once

#include <string>

#include "engine/core/object.h"

namespace qm::engine {

class Engine;
class EngineServices;

// Base of authored data assets (channels, scene descriptions, configurations). Loaded once by path
// and shared by reference for the whole run.
class DataAsset : public Object {
  public:
    ~DataAsset() override = default;

    // "channels/LoadScene": the path the asset was loaded from, without extension.
    const std::string& AssetPath() const { return _assetPath; }
    // The engine that loaded it; null for assets built outside an engine (tools).
    Engine* GetEngine() const { return _engine; }
    // The same engine's services, for the subsystems' own assets.
    EngineServices* Services() const { return _services; }

    // After the asset's fields were read; and at shutdown, before it is freed.
    virtual void WhenEnabled() {}
    virtual void WhenDisabled() {}

  private:
    friend class AssetDatabase;
    std::string _assetPath;
    Engine* _engine = nullptr;
    EngineServices* _services = nullptr;
};

}  // namespace qm::engine
