/*
 * Turns the running canvases into a filled frame for one screen size. Run picks the root canvases,
 * sorts them into draw order and hands each tree to Visit, which walks it parent first. Visit
 * settles a rectangle's place and screen matrix, then Apply folds that object's parts into the
 * context its children receive and records what the frame needs. Run sets the metrics and output
 * pointers that Visit and Apply read, so neither may be called before it.
 */
#include "engine/ui/internal/layout_pass.h"

#include <algorithm>
#include <typeinfo>

#include "engine/core/engine_services.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/tree_order.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/internal/ui_frame.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

namespace {

// Accepts null, so an optional part can be tested without a separate check.
bool Live(const Component* c) {
    return c && c->IsRunning();
}

// Compares the exact type, so a class derived from Canvas would not match. The first match wins
// whether or not it is running, so a stopped first canvas keeps a second one on the same object
// from becoming a root.
Canvas* FindCanvas(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        if (typeid(*c) == typeid(Canvas)) {
            return static_cast<Canvas*>(c);
        }
    }
    return nullptr;
}

// parent × the object's local matrix; most UI objects are not rotated, and composing a
// translation and scale directly is several times cheaper than building and multiplying a matrix.
glm::mat4 Compose(const glm::mat4& parent, const Transform& transform) {
    const glm::quat& q = transform.LocalRotation();
    if (q.w != 1.0f || q.x != 0.0f || q.y != 0.0f || q.z != 0.0f) {
        return parent * transform.LocalMatrix();
    }
    // Gives the same result as the full product when the rotation is identity. With a parent that
    // scales by 2 and shifts x by 10, a local x of 3 lands at 2 * 3 + 10 = 16.
    const glm::vec3& t = transform.LocalPosition();
    const glm::vec3& s = transform.LocalScale();
    glm::mat4 m;
    m[0] = parent[0] * s.x;
    m[1] = parent[1] * s.y;
    m[2] = parent[2] * s.z;
    m[3] = parent[0] * t.x + parent[1] * t.y + parent[2] * t.z + parent[3];
    return m;
}

// Returns the upright box around the four transformed corners, which is larger than the rectangle
// itself when it is rotated. A 10 by 10 square turned 45 degrees about its lower left corner spans
// about -7.07 to 7.07 in x and 0 to 14.14 in y.
Rect ScreenBounds(const UiRect& rect, const glm::mat4& toWorld) {
    const Rect& r = rect.LocalRect();
    const glm::vec2 hi = r.Max();
    glm::vec2 lo(toWorld * glm::vec4(r.min, 0.0f, 1.0f));
    glm::vec2 top = lo;
    for (glm::vec2 corner : {glm::vec2(r.min.x, hi.y), hi, glm::vec2(hi.x, r.min.y)}) {
        const glm::vec2 p(toWorld * glm::vec4(corner, 0.0f, 1.0f));
        lo = glm::min(lo, p);
        top = glm::max(top, p);
    }
    return Rect::FromMinMax(lo, top);
}

}  // namespace

namespace {

bool Laid(const SceneObject& object) {
    return object.IsLive() && !object.IsBuilding();
}

}  // namespace

void LayoutPass::Run(EngineServices& engine, const std::vector<Canvas*>& canvases, glm::vec2 screen,
                     const TextMetrics& metrics, UiFrame& out) {
    _metrics = &metrics;
    _out = &out;
    out.Clear();
    _canvases.clear();
    for (Canvas* canvas : canvases) {
        SceneObject& object = canvas->Owner();
        // Only an object's first canvas counts.
        UiRect* rect = Live(canvas) && object.GetScene() && Laid(object) && FindCanvas(object) == canvas
                           ? FindUiRect(object)
                           : nullptr;
        if (!rect) {
            continue;
        }
        // A canvas inside another canvas's tree is an ordinary branch of it.
        bool nested = false;
        // An ancestor canvas claims this one only if it is running and has a rectangle. Below a
        // stopped canvas, this one is therefore a root in its own right.
        for (const SceneObject* up = object.Parent(); up && !nested; up = up->Parent()) {
            const Canvas* outer = FindCanvas(*up);
            nested = Live(outer) && FindUiRect(*up);
        }
        if (!nested) {
            _canvases.push_back({canvas, rect});
        }
    }
    SceneManager& scenes = engine.Scenes();
    // Not stable_sort: that takes a temporary buffer from the heap on every call.
    std::sort(_canvases.begin(), _canvases.end(), [&](const RootCanvas& a, const RootCanvas& b) {
        // std::sort does not keep equal elements in their old order, so tree order has to settle
        // equal sort orders.
        return a.canvas->sortOrder != b.canvas->sortOrder
                   ? a.canvas->sortOrder < b.canvas->sortOrder
                   : TreeOrderBefore(scenes, a.canvas->Owner(), b.canvas->Owner());
    });
    for (const RootCanvas& root : _canvases) {
        // The canvas is given the screen size before its scale factor and matrix are read. A 1920
        // by 1080 screen at factor 2 gives a root rectangle of 960 by 540 canvas units.
        root.canvas->SetPassScreen(screen);
        root.rect->PlaceAsCanvasRoot(screen / root.canvas->ScaleFactor());
        Context context;
        context.canvas = root.canvas;
        context.toWorld = root.canvas->ScreenMatrix();
        Visit(root.rect->Owner(), context, true);
    }
}

// The context is passed by value, so what one branch changes never leaks into its siblings. A
// canvas root skips fitting and placing because Run has already placed it and supplied its matrix.
void LayoutPass::Visit(SceneObject& object, Context context, bool canvasRoot) {
    if (UiRect* rect = FindUiRect(object)) {
        if (!canvasRoot) {
            const UiRect::Parts& parts = rect->GetParts();
            // Fitting writes the rectangle's size, so it has to come before Place.
            if (Live(parts.fitter)) {
                parts.fitter->Fit(*rect, context.parentRect.size, *_metrics);
            }
            rect->Place(context.parentRect);
            context.toWorld = Compose(context.toWorld, object.GetTransform());
        }
        rect->SetPassMatrix(context.toWorld);
        context.parentRect = rect->LocalRect();
        Apply(*rect, context);
    } else {
        // An object without a rectangle adds only its transform. Its children are still laid out
        // against the nearest rectangle above, with clip, alpha and targets unchanged.
        context.toWorld = Compose(context.toWorld, object.GetTransform());
    }
    // Children come after Apply for two reasons: the parent's layout group has by then written
    // their anchors and sizes, and their graphics land later in the list, which puts them on top.
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        SceneObject& child = *object.Child(i);
        if (child.ActiveFlag()) {
            Visit(child, context, false);
        }
    }
}

// The order of the blocks matters: group, mask and selectable update the context before the
// graphic copies it, so they affect the graphic on their own object as well as those below.
void LayoutPass::Apply(UiRect& rect, Context& context) {
    const UiRect::Parts& parts = rect.GetParts();
    if (Live(parts.group)) {
        // Nested groups multiply, so 0.5 inside 0.5 gives 0.25, and an alpha of 3 counts as 1. The
        // two flags can only be switched off on the way down, never back on.
        context.alpha *= std::clamp(parts.group->alpha, 0.0f, 1.0f);
        context.interactable = context.interactable && parts.group->interactable;
        context.blocks = context.blocks && parts.group->blocksPointer;
    }
    if (Live(parts.mask)) {
        const Rect bounds = ScreenBounds(rect, context.toWorld);
        // The clip means something only while clipped is set, so the first mask supplies its
        // bounds and deeper masks can only narrow them.
        context.clip = context.clipped ? context.clip.Intersect(bounds) : bounds;
        context.clipped = true;
    }
    if (Live(parts.selectable)) {
        _out->selectables.push_back(
            {parts.selectable, &rect, context.interactable, context.clip, context.clipped});
        // Recorded even when not interactable; the pointer router decides at the press whether it
        // may react.
        context.press = parts.selectable;
        if (parts.selectable->TakesDrag()) {
            context.drag = parts.selectable;
            context.dragOwner = parts.selectable;
        }
    }
    if (Live(parts.slider)) {
        parts.slider->UpdateVisuals();
    }
    if (Live(parts.scrollView)) {
        _out->scrollViews.push_back(parts.scrollView);
        // When a selectable on the same object takes drags, it keeps them, and the scroll view
        // still gets the wheel.
        if (!(Live(parts.selectable) && parts.selectable->TakesDrag())) {
            context.drag = parts.scrollView;
            context.dragOwner = parts.scrollView;
        }
        context.scroll = parts.scrollView;
    }
    if (Live(parts.graphic)) {
        parts.graphic->SetInheritedAlpha(context.alpha);
        UiDrawItem item;
        item.graphic = parts.graphic;
        item.rect = &rect;
        item.canvas = context.canvas;
        item.clip = context.clip;
        item.clipped = context.clipped;
        item.blocksPointer = context.blocks;
        item.pressTarget = context.press;
        item.dragHandler = context.drag;
        item.dragOwner = context.dragOwner;
        item.scrollTarget = context.scroll;
        _out->items.push_back(item);
    }
    // Needs this rectangle already placed, since the children are arranged inside its size. They
    // get their own place when Visit reaches them.
    if (Live(parts.layout)) {
        parts.layout->Arrange(rect, *_metrics);
    }
}

}  // namespace qm::engine
