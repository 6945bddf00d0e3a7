/*
 * Computes where a UI rectangle lies in its parent and converts points between its local space,
 * the canvas and the screen. The layout pass calls Place() with the parent's rectangle, then
 * SetPassMatrix(), and hit tests go through PassWorldToLocal() with that stored matrix. The public
 * conversions instead walk the live transforms through ChainOf() on each call. The position lives
 * both in anchorOffset and in the transform; _written remembers what was last put there, so that
 * an outside move can be told apart.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/layout/layout_hint.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace qm::engine {

namespace {

// Local space of `rect`'s object to the space of the outermost canvas above it (or to world space
// when there is none), and that canvas.
struct CanvasChain {
    glm::mat4 toCanvas{1.0f};
    const Canvas* canvas = nullptr;
};

CanvasChain ChainOf(const SceneObject& owner) {
    CanvasChain chain;
    glm::mat4 below(1.0f);
    for (const SceneObject* o = &owner; o; o = o->Parent()) {
        // The matrix is recorded before the canvas object's own transform is multiplied in, so it
        // ends in that canvas's local space. The walk goes on to the top, letting an outer canvas
        // replace an inner one.
        if (const Canvas* c = o->Find<Canvas>()) {
            chain.canvas = c;
            chain.toCanvas = below;
        }
        below = o->GetTransform().LocalMatrix() * below;
    }
    if (!chain.canvas) {
        chain.toCanvas = below;
    }
    return chain;
}

glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) {
    return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f));
}

}  // namespace

UiRect* FindUiRect(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        // An exact type comparison is enough because UiRect is final.
        if (typeid(*c) == typeid(UiRect)) {
            return static_cast<UiRect*>(c);
        }
    }
    return nullptr;
}

const UiRect::Parts& UiRect::GetParts() {
    const SceneObject& owner = Owner();
    // The stored count starts at the largest size_t, so the first call does the lookup.
    if (owner.ComponentCount() == _partsComponentCount) {
        return _parts;
    }
    _partsComponentCount = owner.ComponentCount();
    _parts = Parts{};
    _parts.canvas = owner.Find<Canvas>();
    _parts.group = owner.Find<CanvasGroup>();
    _parts.mask = owner.Find<RectMask>();
    _parts.graphic = owner.Find<Graphic>();
    _parts.text = owner.Find<Text>();
    _parts.selectable = owner.Find<Selectable>();
    _parts.slider = owner.Find<Slider>();
    _parts.scrollView = owner.Find<ScrollView>();
    _parts.layout = owner.Find<LayoutGroup>();
    _parts.hint = owner.Find<LayoutHint>();
    _parts.fitter = owner.Find<FitToContent>();
    return _parts;
}

glm::vec2 UiRect::AnchorReference(const Rect& parent) const {
    return parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
}

void UiRect::Place(const Rect& parent) {
    Transform& transform = GetTransform();
    const glm::vec2 reference = AnchorReference(parent);
    const glm::vec3 local = transform.LocalPosition();
    const SceneObject* parentObject = Owner().Parent();
    // Someone moved or re-parented the object since the last placement: its transform is the truth.
    if (_placed && (glm::vec2(local) != _written || parentObject != _placedParent)) {
        anchorOffset = glm::vec2(local) - reference;
    }
    _parentRect = parent;
    _placedParent = parentObject;
    // With a parent 200 wide, anchors 0 and 1 and size -20, the extent is 180; a pivot of 0.5 then
    // puts the left edge at -90.
    const glm::vec2 extent = parent.size * (anchorMax - anchorMin) + size;
    _rect = Rect{-pivot * extent, extent};
    _written = reference + anchorOffset;
    // Only x and y belong to the layout; z is passed through unchanged.
    transform.SetLocalPosition(glm::vec3(_written, local.z));
    _placed = true;
}

// Leaves the transform and anchorOffset alone: the canvas size alone decides this rectangle, which
// also serves as its own parent rectangle.
void UiRect::PlaceAsCanvasRoot(glm::vec2 canvasSize) {
    _rect = Rect{-canvasSize * 0.5f, canvasSize};
    _parentRect = _rect;
}

void UiRect::SetPassMatrix(const glm::mat4& localToWorld) {
    _passToWorld = localToWorld;
    // The inverse is left to the first PassWorldToLocal() call, so rectangles that no hit test
    // reaches don't pay for it.
    _inverseReady = false;
}

glm::vec2 UiRect::PassWorldToLocal(glm::vec2 world) {
    if (!_inverseReady) {
        const glm::mat4& m = _passToWorld;
        // Unrotated in the screen plane (almost every UI object): inverted by hand.
        if (m[0][1] == 0.0f && m[1][0] == 0.0f && m[0][0] != 0.0f && m[1][1] != 0.0f) {
            // Solves world = scale * local + translation for local: with scale 2 and translation
            // 100, a world x of 140 gives 0.5 * 140 - 50 = 20.
            _toLocalX = {1.0f / m[0][0], 0.0f, -m[3][0] / m[0][0]};
            _toLocalY = {0.0f, 1.0f / m[1][1], -m[3][1] / m[1][1]};
        } else {
            // Screen points lie at z = 0, so only the x, y and translation columns matter.
            const glm::mat4 inverse = glm::inverse(m);
            _toLocalX = {inverse[0][0], inverse[1][0], inverse[3][0]};
            _toLocalY = {inverse[0][1], inverse[1][1], inverse[3][1]};
        }
        _inverseReady = true;
    }
    return {_toLocalX.x * world.x + _toLocalX.y * world.y + _toLocalX.z,
            _toLocalY.x * world.x + _toLocalY.y * world.y + _toLocalY.z};
}

void UiRect::SetAnchoredPosition(glm::vec2 position) {
    anchorOffset = position;
    // Before the first placement there is no parent rectangle to work from; the stored offset
    // takes effect in Place().
    if (!_placed) {
        return;
    }
    Transform& transform = GetTransform();
    // Recording the new position in _written keeps Place() from taking it for an outside move and
    // deriving anchorOffset again, which would give another offset if the parent has been resized
    // since.
    _written = AnchorReference(_parentRect) + anchorOffset;
    transform.SetLocalPosition(glm::vec3(_written, transform.LocalPosition().z));
}

void UiRect::SetSizeAlongAxis(int axis, float extent) {
    // Inverts the extent formula in Place(): in a parent 400 wide with anchors 0.25 and 0.75, an
    // extent of 150 gives size 150 - 200 = -50. The local rectangle is updated too, so readers see
    // the new extent before the next placement.
    size[axis] = extent - _parentRect.size[axis] * (anchorMax[axis] - anchorMin[axis]);
    _rect.size[axis] = extent;
    _rect.min[axis] = -pivot[axis] * extent;
}

glm::mat4 UiRect::LocalToWorldMatrix() const {
    const CanvasChain chain = ChainOf(Owner());
    return chain.canvas ? chain.canvas->ScreenMatrix() * chain.toCanvas : chain.toCanvas;
}

glm::vec2 UiRect::LocalToWorld(glm::vec2 local) const {
    return Apply(LocalToWorldMatrix(), local);
}

glm::vec2 UiRect::WorldToLocal(glm::vec2 world) const {
    return Apply(glm::inverse(LocalToWorldMatrix()), world);
}

std::array<glm::vec2, 4> UiRect::WorldCorners() const {
    const glm::mat4 m = LocalToWorldMatrix();
    const glm::vec2 lo = _rect.min;
    const glm::vec2 hi = _rect.Max();
    return {Apply(m, lo), Apply(m, {lo.x, hi.y}), Apply(m, hi), Apply(m, {hi.x, lo.y})};
}

glm::vec2 UiRect::WorldCenter() const {
    return LocalToWorld(_rect.Center());
}

// All four corners are needed because rotation can make any of them the extreme one: a 100 by 40
// rectangle turned by 90 degrees gets bounds of 40 by 100.
Rect UiRect::CanvasRect() const {
    const glm::mat4 m = ChainOf(Owner()).toCanvas;
    const glm::vec2 lo = _rect.min;
    const glm::vec2 hi = _rect.Max();
    glm::vec2 min(Apply(m, lo));
    glm::vec2 max = min;
    for (glm::vec2 corner : {glm::vec2(lo.x, hi.y), hi, glm::vec2(hi.x, lo.y)}) {
        const glm::vec2 p = Apply(m, corner);
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    return Rect::FromMinMax(min, max);
}

}  // namespace qm::engine
