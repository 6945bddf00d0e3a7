/*
 * Runs a Dear ImGui context on its SDL and OpenGL backends and rebuilds the debug window from live
 * engine state on each visible frame. Input comes in through Handle; the next Draw lets the
 * widgets react to it and writes edits straight back into the engine. RecordFrame fills a ring
 * buffer whether or not the window is shown, so the graph has history as soon as it opens. The
 * scene section walks from scenes to root objects, then recursively through components and
 * children.
 */
#include "engine/platform/sdl/debug_overlay.h"

#include <algorithm>
#include <string>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <fmt/format.h>
#include <imgui.h>

#include "engine/core/engine_services.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

namespace qm::engine {

// The ImGui context has to come first, because GetIO, the style calls and both backends work on
// the current context.
DebugOverlay::DebugOverlay(EngineServices& engine, SDL_Window* window, void* context, bool es)
    : _engine(engine) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No imgui.ini next to wherever the game was started from.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.94f;
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    // This string heads the backend's shaders, so it must suit the context: GLSL ES 3.00 for
    // OpenGL ES, GLSL 3.30 core for desktop OpenGL.
    ImGui_ImplOpenGL3_Init(es ? "#version 300 es" : "#version 330 core");
}

// Undoes the constructor in reverse. The OpenGL backend deletes its GPU objects here, so the
// window's GL context must still exist and be current.
DebugOverlay::~DebugOverlay() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

// While hidden, nothing reaches ImGui and the game gets every event. Types outside the mouse and
// keyboard groups are passed to ImGui but never kept, so both sides see them.
bool DebugOverlay::Handle(const SDL_Event& event) {
    if (!_visible) {
        return false;
    }
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            // ImGui updates this flag in NewFrame, so it reflects the last frame drawn, not this
            // very event.
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

// Stores milliseconds (0.016 s becomes 16). _frameIndex is the slot to write next, which is also
// the oldest one once the ring is full; after slot 239 it wraps to 0.
void DebugOverlay::RecordFrame(float seconds) {
    _frameTimes[_frameIndex] = seconds * 1000.0f;
    _frameIndex = (_frameIndex + 1) % _frameTimes.size();
    _recorded = std::min(_recorded + 1, _frameTimes.size());
}

void DebugOverlay::Draw() {
    if (!_visible) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Applies only to the window's first appearance. As no ini file is kept, each run starts from
    // this place and size again.
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 620), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Quillmark debug (F1)")) {
        DrawStats();
        if (ImGui::CollapsingHeader("Scenes", ImGuiTreeNodeFlags_DefaultOpen)) {
            DrawScenes();
        }
        if (ImGui::CollapsingHeader("Preferences")) {
            DrawPreferences();
        }
    }
    // End must follow Begin even when Begin returned false, as it does for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void DebugOverlay::DrawStats() {
    float worst = 0.0f;
    float sum = 0.0f;
    // Slots not yet written hold zero and affect neither result: after two frames of 10 and 20 ms
    // the sum is 30, and dividing by the 2 recorded frames gives 15 ms.
    for (float t : _frameTimes) {
        worst = std::max(worst, t);
        sum += t;
    }
    const float mean = _recorded > 0 ? sum / static_cast<float>(_recorded) : 0.0f;
    const std::string label = fmt::format("mean {:.2f} ms, worst {:.2f} ms", mean, worst);
    // Passing _frameIndex as the offset draws the oldest slot first and the newest at the right.
    // The scale reaches 33.4 ms and stretches only when a slower frame is in the ring.
    ImGui::PlotLines("frame", _frameTimes.data(), static_cast<int>(_frameTimes.size()),
                     static_cast<int>(_frameIndex), label.c_str(), 0.0f, std::max(33.4f, worst),
                     ImVec2(0, 70));
    Time& time = _engine.GetTime();
    float scale = time.TimeScale();
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) {
        time.SetTimeScale(scale);
    }
    Application& app = _engine.App();
    int level = app.QualityLevel();
    const std::vector<std::string>& names = app.QualityNames();
    // A level outside the list shows as "?" instead of indexing past the names.
    const std::string current =
        level >= 0 && level < static_cast<int>(names.size()) ? names[static_cast<size_t>(level)] : "?";
    if (ImGui::BeginCombo("quality", current.c_str())) {
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            if (ImGui::Selectable(names[static_cast<size_t>(i)].c_str(), i == level)) {
                app.SetQualityLevel(i);
            }
        }
        ImGui::EndCombo();
    }
    ImGui::Text("frame %llu, game time %.2f s", static_cast<unsigned long long>(time.FrameCount()),
                time.GameTime());
}

void DebugOverlay::DrawScenes() {
    SceneManager& scenes = _engine.Scenes();
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        Scene* scene = scenes.SceneAt(s);
        const bool active = scene == scenes.ActiveScene();
        // ImGui hides what follows "##" but uses it for the widget's identity, so two scenes of
        // the same name keep separate nodes.
        const std::string label = fmt::format("{}{}##scene{}", scene->Name(), active ? " (active)" : "", s);
        if (ImGui::TreeNode(label.c_str())) {
            for (size_t r = 0; r < scene->RootCount(); ++r) {
                DrawObject(*scene->Root(r));
            }
            ImGui::TreePop();
        }
    }
}

// The object's address scopes the widget ids. Without it, the "##active" checkboxes and siblings
// with equal names would clash.
void DebugOverlay::DrawObject(SceneObject& object) {
    ImGui::PushID(&object);
    bool active = object.ActiveFlag();
    if (ImGui::Checkbox("##active", &active)) {
        object.SetActive(active);
    }
    ImGui::SameLine();
    if (ImGui::TreeNode(object.Name().c_str())) {
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            DrawComponent(*object.ComponentAt(i));
        }
        for (size_t i = 0; i < object.ChildCount(); ++i) {
            DrawObject(*object.Child(i));
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// A component whose type is not registered still gets a line, under its TypeNameOf name, but no
// fields.
void DebugOverlay::DrawComponent(Component& component) {
    const TypeInfo* type = TypeRegistry::Global().Find(component);
    const std::string name = type ? type->name : TypeNameOf(component);
    ImGui::PushID(&component);
    const std::string label = fmt::format("[{}]{}", name, component.Enabled() ? "" : " (disabled)");
    if (ImGui::TreeNode(label.c_str()) && type) {
        for (const FieldInfo* field : type->AllFields()) {
            // The widgets below write through this pointer directly into the component, so an edit
            // takes effect at once, without a setter call or a range limit.
            void* slot = field->address(static_cast<Object*>(&component));
            if (field->type == &BoolValueType()) {
                ImGui::Checkbox(field->name.c_str(), static_cast<bool*>(slot));
            } else if (field->type == &FloatValueType()) {
                ImGui::DragFloat(field->name.c_str(), static_cast<float*>(slot), 0.01f);
            } else if (field->type == &IntValueType()) {
                ImGui::DragInt(field->name.c_str(), static_cast<int*>(slot));
            } else {
                // Other kinds of field are shown as JSON text and cannot be edited.
                const std::string value = WriteJson(field->type->Write(slot));
                ImGui::TextWrapped("%s: %s", field->name.c_str(), value.c_str());
            }
        }
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void DebugOverlay::DrawPreferences() {
    Preferences& prefs = _engine.Prefs();
    for (const std::string& key : prefs.Keys()) {
        const std::optional<std::string> value = prefs.ValueText(key);
        // Keys and values go in as "%s" arguments, so a percent sign in them is printed and not
        // read as a format.
        ImGui::TextWrapped("%s = %s", key.c_str(), value ? value->c_str() : "");
    }
}

}  // namespace qm::engine
