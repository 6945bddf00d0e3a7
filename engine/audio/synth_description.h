#pragma once

#include <vector>

#include "engine/audio/synth_layer.h"
#include "engine/reflect/type_registry.h"

namespace qm::engine {

// A clip made from layers that are summed. `duration` (seconds) cuts or pads the clip; 0 makes it
// end where its last layer ends. The sum is scaled by `gain`, filtered by `lowPass` (Hz, 0 for none),
// scaled so that its peak is `normalize` when that is above 0, and clipped to full scale.
struct SynthDescription {
    std::vector<SynthLayer> layers;
    float duration = 0.0f;
    float gain = 1.0f;
    float lowPass = 0.0f;
    float normalize = 0.0f;

    bool IsEmpty() const { return layers.empty(); }

    static void Reflect(TypeBuilder<SynthDescription>& t) {
        t.Field("layers", &SynthDescription::layers)
            .Field("duration", &SynthDescription::duration)
            .Field("gain", &SynthDescription::gain)
            .Field("lowPass", &SynthDescription::lowPass)
            .Field("normalize", &SynthDescription::normalize);
    }
};

}  // namespace qm::engine
