#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace qm::engine {

class ContentReader;
class Engine;
class EngineServices;

// A problem only the asset itself can see in its data (a sound that cannot be made, a loop of
// parents), about one of its fields.
struct AssetProblem {
    std::string field;
    std::string message;
};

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

    // Right after the asset's fields were read, in the game and in the content validator alike: the
    // checks its fields' types cannot make alone. Each problem is reported with the file and the line
    // of its field; the asset still loads and does without what was refused.
    virtual void CheckContent(const ContentReader& content, std::vector<AssetProblem>& problems) {
        (void)content;
        (void)problems;
    }
    // After the asset's fields were read and checked; and at shutdown, before it is freed.
    virtual void WhenEnabled() {}
    virtual void WhenDisabled() {}

  private:
    friend class AssetDatabase;
    std::string _assetPath;
    Engine* _engine = nullptr;
    EngineServices* _services = nullptr;
};

}  // namespace qm::engine
