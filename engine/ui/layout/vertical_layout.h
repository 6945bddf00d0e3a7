#pragma once

#include "engine/ui/layout/layout_group.h"

namespace qm::engine {

// A layout group that stacks its children in a column, top to bottom.
class VerticalLayout final : public LayoutGroup {
  public:
    int MainAxis() const override { return 1; }
    static void Reflect(TypeBuilder<VerticalLayout>&) {}
};

}  // namespace qm::engine
