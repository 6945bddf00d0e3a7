#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::engine {

// The system clipboard's text. A windowed run puts the window system's clipboard behind it; headless
// runs and tests keep the text in memory. Main thread only.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's text. False when the system refused it (the text is then not there).
    virtual bool SetText(std::string_view text) = 0;
    // The clipboard's text; nullopt when it holds none or cannot be read.
    virtual std::optional<std::string> Text() const = 0;
};

class MemoryClipboard final : public Clipboard {
  public:
    bool SetText(std::string_view text) override {
        _text = std::string(text);
        return true;
    }
    std::optional<std::string> Text() const override { return _text; }

  private:
    std::optional<std::string> _text;
};

}  // namespace qm::engine
