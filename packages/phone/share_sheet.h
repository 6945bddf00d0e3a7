#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"

namespace qm::phone {

// The desktop's share sheet, on the root of its overlay: shows what is shared, copies the text to the
// system clipboard, and closes. Closing (or the overlay going away with its scene) gives the
// application its focus back.
class ShareSheet final : public engine::Component {
  public:
    static constexpr const char* kCopied = "Copied the shared text to the clipboard";
    static constexpr const char* kCopyFailed = "Could not copy the shared text to the clipboard";
    static constexpr const char* kDefaultTitle = "Share";

    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _subjectText;
    engine::Ref<engine::Text> _messageText;
    // Says whether the last copy worked; hidden until then.
    engine::Ref<engine::Text> _statusText;

    // Shows `subject` and `text` under `title` (or kDefaultTitle when it is empty).
    void Show(const std::string& title, const std::string& subject, const std::string& text);
    // Puts the shared text on the clipboard.
    void Copy();
    // Removes the sheet and gives the focus back.
    void Close();
    bool IsClosed() const { return _closed; }
    const std::string& Subject() const { return _subject; }
    const std::string& SharedText() const { return _text; }

    void WhenDestroyed() override;

    static void Reflect(engine::TypeBuilder<ShareSheet>& t) {
        t.Field("_titleText", &ShareSheet::_titleText)
            .Field("_subjectText", &ShareSheet::_subjectText)
            .Field("_messageText", &ShareSheet::_messageText)
            .Field("_statusText", &ShareSheet::_statusText)
            .Operation("Copy", &ShareSheet::Copy)
            .Operation("Close", &ShareSheet::Close);
    }

  private:
    std::string _subject;
    std::string _text;
    bool _closed = false;
};

}  // namespace qm::phone
