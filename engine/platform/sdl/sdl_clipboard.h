#pragma once

#include "engine/platform/clipboard.h"

namespace qm::engine {

// The window system's clipboard, through SDL's video subsystem (which must be up while it is used).
class SdlClipboard final : public Clipboard {
  public:
    bool SetText(std::string_view text) override;
    std::optional<std::string> Text() const override;
};

}  // namespace qm::engine
