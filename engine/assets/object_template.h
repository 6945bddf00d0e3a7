#pragma once

#include "engine/core/data_asset.h"
#include "engine/reflect/json.h"

namespace qm::engine {

// An authored object tree ("templates/name"), copied into a running scene on request.
class ObjectTemplate final : public DataAsset {
  public:
    const JsonValue& Root() const { return _root; }
    const std::string& File() const { return _file; }

  private:
    friend class AssetDatabase;
    JsonValue _root;
    std::string _file;
};

}  // namespace qm::engine
