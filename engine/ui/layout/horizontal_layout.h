#pragma once

#include "engine/ui/layout/layout_group.h"

namespace qm::engine {

// A layout group that places its children in a row, left to right.
class HorizontalLayout final : public LayoutGroup {
  public:
    int MainAxis() const override { return 0; }
    static void Reflect(TypeBuilder<HorizontalLayout>&) {}
};

}  // namespace qm::engine
