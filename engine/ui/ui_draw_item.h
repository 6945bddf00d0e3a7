#pragma once

#include "engine/ui/rect.h"

namespace qm::engine {

class Canvas;
class Component;
class Graphic;
class PointerHandler;
class ScrollView;
class Selectable;
class UiRect;

// One graphic of the last layout pass, back to front. The renderer draws `graphic` (its
// FinalColor(), its kind's own fields) over `rect`'s LocalRect() through rect->PassMatrix() (local
// space to screen pixels), inside `clip` when `clipped`. Valid until the frame's destruction step.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    UiRect* rect = nullptr;
    const Canvas* canvas = nullptr;
    // Screen-pixel rectangle of the masks above, when there are any.
    Rect clip;
    bool clipped = false;
    // Whether the canvas groups above let this graphic stop the pointer.
    bool blocksPointer = true;
    // Who hears the pointer when this graphic is hit: the nearest selectable, drag handler and
    // scroll handler on its object or above it (null when none).
    Selectable* pressTarget = nullptr;
    PointerHandler* dragHandler = nullptr;
    Component* dragOwner = nullptr;
    ScrollView* scrollTarget = nullptr;
};

}  // namespace qm::engine
