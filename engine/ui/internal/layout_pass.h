#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect.h"

namespace qm::engine {

class Canvas;
class Component;
class EngineServices;
class UiFrame;
class PointerHandler;
class SceneObject;
class ScrollView;
class Selectable;
class TextMetrics;
class UiRect;

// Walks every running root canvas (one not inside another canvas's tree), in draw order (sort order, then
// scene load and tree order, children above their parent and later siblings above earlier ones): places each
// rectangle in its parent, runs content size fitters and layout groups, multiplies canvas group
// alphas down, and records graphics, selectables and scroll views in the frame. Keeps its buffers
// between runs, so a steady frame allocates nothing.
class LayoutPass {
  public:
    // `canvases`: every running canvas, in any order.
    void Run(EngineServices& engine, const std::vector<Canvas*>& canvases, glm::vec2 screen,
             const TextMetrics& metrics, UiFrame& out);

  private:
    struct RootCanvas {
        Canvas* canvas;
        UiRect* rect;
    };
    // What a node passes down to its children.
    struct Context {
        Rect parentRect;
        glm::mat4 toWorld{1.0f};
        const Canvas* canvas = nullptr;
        float alpha = 1.0f;
        bool interactable = true;
        bool blocks = true;
        Rect clip;
        bool clipped = false;
        Selectable* press = nullptr;
        PointerHandler* drag = nullptr;
        Component* dragOwner = nullptr;
        ScrollView* scroll = nullptr;
    };

    void Visit(SceneObject& object, Context context, bool canvasRoot);
    void Apply(UiRect& rect, Context& context);

    std::vector<RootCanvas> _canvases;
    const TextMetrics* _metrics = nullptr;
    UiFrame* _out = nullptr;
};

}  // namespace qm::engine
