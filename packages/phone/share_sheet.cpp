/*
 * Fills the share overlay, copies its text and hands the focus back, whether the sheet goes
 * through Close or is destroyed with its scene. Both ways out check and set _closed, so the focus
 * is restored by whichever runs first.
 */
#include "packages/phone/share_sheet.h"

#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"

namespace qm::phone {

void ShareSheet::Show(const std::string& title, const std::string& subject, const std::string& text) {
    _subject = subject;
    _text = text;
    _titleText->SetText(title.empty() ? kDefaultTitle : title);
    _subjectText->SetText(subject);
    _messageText->SetText(text);
    // Hides the result of an earlier copy, since an open sheet is reused for a new share.
    if (engine::Text* status = _statusText.Get()) {
        status->Owner().SetActive(false);
    }
}

void ShareSheet::Copy() {
    engine::Engine& engine = GetEngine();
    const bool copied = engine.App().GetClipboard().SetText(_text);
    if (copied) {
        engine.GetLog().Info(kCopied);
    } else {
        engine.GetLog().Warning(kCopyFailed);
    }
    if (engine::Text* status = _statusText.Get()) {
        status->SetText(copied ? "Copied" : "Could not copy");
        status->Owner().SetActive(true);
    }
}

void ShareSheet::Close() {
    if (_closed) {
        return;
    }
    // Set before Destroy, so that WhenDestroyed finds the sheet closed and does not post a second
    // focus change.
    _closed = true;
    Owner().Destroy();
    GetEngine().SetFocus(true);
}

void ShareSheet::WhenDestroyed() {
    if (_closed) {
        return;
    }
    _closed = true;
    // Gone with its scene: the player is back in the game. Told at the next frame, since the scene
    // is being taken down now.
    engine::Engine& engine = GetEngine();
    engine.Post([&engine] { engine.SetFocus(true); });
}

}  // namespace qm::phone
