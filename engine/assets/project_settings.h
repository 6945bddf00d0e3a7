#pragma once

#include <string>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// The application's identity and platform settings ("settings/ProjectSettings").
class ProjectSettings final : public DataAsset {
  public:
    std::string packageIdentifier;
    std::string privacyPolicyAddress;
    std::string storeDeveloperId;
    // The store's web host, scheme included: the shared link, the developer page, and the page that
    // stands in for the phone's store app when no program opens market: addresses.
    std::string storeWebHost = "https://play.example.com";
    std::vector<std::string> qualityLevels{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    int defaultQualityLevel = 3;
    int targetFrameRate = 60;

    static void Reflect(TypeBuilder<ProjectSettings>& t) {
        t.Field("packageIdentifier", &ProjectSettings::packageIdentifier)
            .Field("privacyPolicyAddress", &ProjectSettings::privacyPolicyAddress)
            .Field("storeDeveloperId", &ProjectSettings::storeDeveloperId)
            .Field("storeWebHost", &ProjectSettings::storeWebHost)
            .Field("qualityLevels", &ProjectSettings::qualityLevels)
            .Field("defaultQualityLevel", &ProjectSettings::defaultQualityLevel)
            .Field("targetFrameRate", &ProjectSettings::targetFrameRate);
    }
};

}  // namespace qm::engine
