/*
 * Limits the fill when it is read, so `fillAmount` itself keeps an out-of-range value such as 1.5.
 */
#include "engine/ui/image.h"

#include <algorithm>

namespace qm::engine {

float Image::ClampedFill() const {
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

}  // namespace qm::engine
