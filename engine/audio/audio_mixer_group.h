#pragma once

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// A bus of the mixer: sources routed to it are scaled by its level and those of its ancestors. The
// tree is authored with `parent` links; the root group (usually "Master") has none.
class AudioMixerGroup final : public DataAsset {
  public:
    // Decibels; at or below −80 dB the group is silent.
    float VolumeDb() const { return _volume; }
    void SetVolumeDb(float dB) { _volume = dB; }
    AudioMixerGroup* Parent() const { return _parent.Get(); }

    // Linear gain of this group alone.
    float Gain() const;
    // Product of the gains from this group up to the root.
    float EffectiveGain() const;

    // Refuses a parent chain that loops back on itself (reported; the link is cut).
    void CheckContent(const ContentReader& content, std::vector<AssetProblem>& problems) override;

    static void Reflect(TypeBuilder<AudioMixerGroup>& t) {
        t.Field("parent", &AudioMixerGroup::_parent).Field("volume", &AudioMixerGroup::_volume);
    }

  private:
    static constexpr int kMaxDepth = 32;

    AssetRef<AudioMixerGroup> _parent;
    float _volume = 0.0f;
};

}  // namespace qm::engine
