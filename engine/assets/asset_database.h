#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/reflect/content_error.h"

namespace qm::engine {

class ContentReader;
class Engine;
class Log;

// Loads data assets by path once ("channels/LoadScene" from assets/channels/LoadScene.json, or
// "templates/car" from templates/car.json) and shares them by reference for the whole run. A file
// with any error is refused as a whole and reported as "file:line: message". Main thread only.
class AssetDatabase {
  public:
    AssetDatabase(const ContentReader& reader, Log& log, Engine* engine);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The asset, or null (errors logged once per path).
    DataAsset* Load(std::string_view path);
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

  private:
    DataAsset* LoadTemplate(const std::string& path, const std::string& file, const std::string& text);

    const ContentReader& _reader;
    Log& _log;
    Engine* _engine;
    std::unordered_map<std::string, std::unique_ptr<DataAsset>> _assets;
    std::unordered_map<std::string, ContentErrors> _failed;
    std::vector<DataAsset*> _order;
    ContentErrors _checked;
};

}  // namespace qm::engine
