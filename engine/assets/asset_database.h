#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/reflect/content_error.h"
#include "engine/reflect/value_type.h"

namespace qm::engine {

class ContentReader;
class Engine;
class EngineServices;
class Log;

// Loads data assets by path once ("channels/LoadScene" from assets/channels/LoadScene.json, or
// "templates/car" from templates/car.json) and shares them by reference for the whole run. A file
// with any error is refused as a whole and reported as "file:line: message". Main thread only.
class AssetDatabase final : public AssetSource {
  public:
    // `engine` and `services` are the same engine (null for tools), seen whole and as its services.
    AssetDatabase(const ContentReader& reader, Log& log, Engine* engine, EngineServices* services);
    ~AssetDatabase() override;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The asset, or null (errors logged once per path).
    DataAsset* Load(std::string_view path) override;
    template <class T>
    T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path));
    }
    // Errors of the last failed load of `path`, for tools and tests.
    const ContentErrors& ErrorsOf(std::string_view path) const;
    size_t LoadedCount() const { return _order.size(); }
    // Problems that assets found in their own data while loading (each logged once); those assets
    // loaded all the same.
    const ContentErrors& CheckedProblems() const { return _checked; }

    // Gives every loaded asset its disable hook, newest first, then frees them.
    void Shutdown();

    const ContentReader& Reader() const { return _reader; }

    // Proves an object template sound before anyone can instantiate it: a dry build of `nodes` (the
    // template as a one-element array) that returns its errors. Object trees are built a layer
    // above, so whoever assembles the engine supplies it; without one, templates load unchecked.
    using TemplateCheck = std::function<ContentErrors(const JsonValue& nodes, const std::string& file)>;
    void SetTemplateCheck(TemplateCheck check) { _checkTemplate = std::move(check); }

  private:
    DataAsset* LoadTemplate(const std::string& path, const std::string& file, const std::string& text);

    const ContentReader& _reader;
    Log& _log;
    Engine* _engine;
    EngineServices* _services;
    std::unordered_map<std::string, std::unique_ptr<DataAsset>> _assets;
    std::unordered_map<std::string, ContentErrors> _failed;
    std::vector<DataAsset*> _order;
    ContentErrors _checked;
    TemplateCheck _checkTemplate;
};

}  // namespace qm::engine
