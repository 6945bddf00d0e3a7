/*
 * Plays one timed banner sequence as a routine that begins when the component starts. The tweens
 * run alongside the routine rather than being awaited, so the two waits alone decide when the
 * controls return and when the banner leaves.
 */
#include "game/gameplay/sign_learning_objective.h"

#include "packages/tween/tweens.h"
#include "packages/tween/ui_tweens.h"

namespace qm::game {

// Lists the four references ShowObjective dereferences without a check; an empty sprite name or
// instruction is not reported.
std::vector<std::string_view> SignLearningObjective::MissingReferences() const {
    std::vector<std::string_view> missing;
    if (!_controls) {
        missing.push_back("_controls");
    }
    if (!_canvasGroup) {
        missing.push_back("_canvasGroup");
    }
    if (!_objectiveText) {
        missing.push_back("_objectiveText");
    }
    if (!_trafficSignImage) {
        missing.push_back("_trafficSignImage");
    }
    return missing;
}

void SignLearningObjective::WhenStarted() {
    StartRoutine(ShowObjective());
}

engine::Routine SignLearningObjective::ShowObjective() {
    engine::Image& sign = *_trafficSignImage;
    engine::SceneObject& signObject = sign.Owner();
    engine::SceneObject& banner = _canvasGroup->Owner();

    _controls->SetActive(false);
    sign.sprite = _signSprite;
    // Size and transparency are set before the object is switched on, so the sign first appears at
    // double size and fully clear.
    signObject.GetTransform().SetLocalScale(glm::vec3(2.0f));
    sign.color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    signObject.SetActive(true);
    _objectiveText->SetText(_objective);

    tween::FadeTo(sign, 1.0f, 0.4f);
    tween::ScaleTo(signObject, glm::vec3(1.0f), 0.7f).SetEase(tween::Ease::OutBack);
    tween::FadeTo(*_canvasGroup, 1.0f, 1.0f).SetEase(tween::Ease::OutQuad);
    // Relative move: +300 here and -300 on leaving bring the banner back to its authored x.
    tween::MoveLocalAxisTo(banner, tween::Axis::X, kBannerShift, 1.0f)
        .SetRelative()
        .SetEase(tween::Ease::OutQuad);

    co_await engine::WaitSeconds{kReadingSeconds};
    _controls->SetActive(true);
    co_await engine::WaitSeconds{kBeforeLeavingSeconds};

    tween::FadeTo(*_canvasGroup, 0.0f, 1.0f).SetEase(tween::Ease::OutQuad);
    tween::MoveLocalAxisTo(banner, tween::Axis::X, -kBannerShift, 1.0f)
        .SetRelative()
        .SetEase(tween::Ease::OutQuad);
    tween::FadeTo(sign, 0.0f, 0.4f);
    // The callback runs 0.7 s later, so it holds a checkable reference instead of a raw one.
    engine::Ref<engine::SceneObject> signRef(&signObject);
    tween::ScaleTo(signObject, glm::vec3(2.0f), 0.7f).OnComplete([signRef] {
        if (signRef) {
            signRef->SetActive(false);
        }
    });
}

}  // namespace qm::game
