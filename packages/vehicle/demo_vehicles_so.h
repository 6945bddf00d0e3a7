#pragma once

#include <vector>

#include "engine/assets/object_template.h"
#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::vehicle {

// The package's own ordered list of car templates, for showrooms and menus. Authored as
//   {"type": "DemoVehiclesSO", "fields": {"vehicles": ["asset:templates/CarA", ...]}}
// at the asset path VehicleManager::kDemoVehiclesAsset.
class DemoVehiclesSO final : public engine::DataAsset {
  public:
    std::vector<engine::AssetRef<engine::ObjectTemplate>> vehicles;

    static void Reflect(engine::TypeBuilder<DemoVehiclesSO>& t) {
        t.Field("vehicles", &DemoVehiclesSO::vehicles);
    }
};

}  // namespace qm::vehicle
