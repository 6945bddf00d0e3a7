#pragma once

#include <array>
#include <cstddef>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/rect.h"

namespace qm::engine {

class Canvas;
class CanvasGroup;
class FitToContent;
class Graphic;
class LayoutHint;
class LayoutGroup;
class RectMask;
class ScrollView;
class Selectable;
class Slider;
class Text;

// The rectangle of a UI object, placed in its parent's rectangle.
// - Anchors (0..1 of the parent rectangle, per axis) fix a reference span in the parent; equal
//   anchors make a point. The rectangle's size is the span plus `size` (so with stretched anchors
//   `size` is how much larger than the span it is, and with point anchors it is the plain size).
// - `pivot` (0..1 of the rectangle) is the point that sits at the anchor reference, offset by
//   `anchorOffset`; it is also the origin of the rectangle's local space and the centre of scale
//   and rotation.
// - The object's transform follows: its local x and y are kept equal to the pivot's place in the
//   parent's local space. Moving the transform (a tween of local position) moves the rectangle: the
//   next layout pass derives `anchorOffset` from it.
// UI world space is screen pixels, origin bottom-left, y up; canvas space is the root
// canvas's local space, in reference-resolution units. Values are computed by the layout pass of the
// UI system (every frame, or on UiSystem::ForceLayoutUpdate).
class UiRect final : public Component {
  public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchorOffset{0.0f};
    glm::vec2 size{100.0f};

    // The rectangle in its own local space (origin at the pivot), as of the last layout pass.
    const Rect& LocalRect() const { return _rect; }
    glm::vec2 RectSize() const { return _rect.size; }
    // Bounding rectangle in canvas space (equal to the rectangle itself when nothing is rotated).
    Rect CanvasRect() const;
    // Corners in UI world space: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec2, 4> WorldCorners() const;
    glm::vec2 WorldCenter() const;

    // Conversions between UI world space (screen pixels) and this rectangle's local space,
    // through the current transforms up to the root canvas.
    glm::vec2 LocalToWorld(glm::vec2 local) const;
    glm::vec2 WorldToLocal(glm::vec2 world) const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const { return WorldToLocal(screen); }
    glm::mat4 LocalToWorldMatrix() const;
    bool ContainsWorldPoint(glm::vec2 world) const { return _rect.Contains(WorldToLocal(world)); }

    // Sets the anchored position and moves the object at once, in its parent's rectangle as of the
    // last layout pass (the size follows at the next pass).
    void SetAnchoredPosition(glm::vec2 position);
    // Sets `size` so that the rectangle's extent along `axis` (0 x, 1 y) is `extent` in the parent
    // rectangle of the last pass.
    void SetSizeAlongAxis(int axis, float extent);

    static void Reflect(TypeBuilder<UiRect>& t) {
        t.Field("anchorMin", &UiRect::anchorMin)
            .Field("anchorMax", &UiRect::anchorMax)
            .Field("pivot", &UiRect::pivot)
            .Field("anchorOffset", &UiRect::anchorOffset)
            .Field("size", &UiRect::size);
    }

    // Engine use (layout pass). The UI components on this object, looked up again whenever
    // the object's component count changes.
    struct Parts {
        Canvas* canvas = nullptr;
        CanvasGroup* group = nullptr;
        RectMask* mask = nullptr;
        Graphic* graphic = nullptr;
        Text* text = nullptr;
        Selectable* selectable = nullptr;
        Slider* slider = nullptr;
        ScrollView* scrollView = nullptr;
        LayoutGroup* layout = nullptr;
        LayoutHint* hint = nullptr;
        FitToContent* fitter = nullptr;
    };
    const Parts& GetParts();
    // Engine use: places the rectangle in `parent` (the parent's local rectangle) and moves the
    // transform to match, taking a move of the transform since the last placement into account.
    void Place(const Rect& parent);
    // Engine use: the root of a screen-space canvas, `canvasSize` units centred on its origin.
    void PlaceAsCanvasRoot(glm::vec2 canvasSize);
    // Engine use: the world matrix and its inverse found by the layout pass, for hit tests.
    void SetPassMatrix(const glm::mat4& localToWorld);
    const glm::mat4& PassMatrix() const { return _passToWorld; }
    // UI world point to local space with the matrices of the last pass.
    glm::vec2 PassWorldToLocal(glm::vec2 world);

  private:
    glm::vec2 AnchorReference(const Rect& parent) const;

    Rect _rect;
    Rect _parentRect;
    glm::vec2 _written{0.0f};
    bool _placed = false;
    const SceneObject* _placedParent = nullptr;
    glm::mat4 _passToWorld{1.0f};
    // Rows of the screen-to-local map of the last pass (x, y and constant terms).
    glm::vec3 _toLocalX{1.0f, 0.0f, 0.0f};
    glm::vec3 _toLocalY{0.0f, 1.0f, 0.0f};
    bool _inverseReady = false;
    Parts _parts;
    size_t _partsComponentCount = static_cast<size_t>(-1);
};

// The UiRect of `object`, or null; cheaper than Find<UiRect>() on the layout pass's hot path.
UiRect* FindUiRect(const SceneObject& object);

}  // namespace qm::engine
