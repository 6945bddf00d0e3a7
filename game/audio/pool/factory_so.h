#pragma once

#include "engine/core/data_asset.h"
#include "game/audio/pool/i_factory.h"

namespace qm::game {

// A factory that is a data asset, so that pools and their authors can share it by reference.
template <class T>
class FactorySO : public engine::DataAsset, public IFactory<T> {
  public:
    T Create() override = 0;
};

}  // namespace qm::game
