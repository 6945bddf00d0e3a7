/*
 * Fills the global TypeRegistry with the engine's assets settings, audio, rendering, UI, layout
 * and physics types, each under a fixed string name. The scene builder looks component types up by
 * these names, so this must run before a scene that uses them is built. Where a second template
 * argument is given it names the base type, which lets a lookup for the base accept the derived
 * type too.
 */
#include "engine/runtime/register_engine_types.h"

#include <mutex>

#include "engine/assets/project_settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/spot_light.h"
#include "engine/runtime/scene_redraw_rate.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/horizontal_layout.h"
#include "engine/ui/layout/layout_hint.h"
#include "engine/ui/layout/vertical_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_rect.h"

namespace qm::engine {

void RegisterEngineTypes() {
    static std::once_flag once;
    // Concurrent callers wait here until the first one has finished, so nobody returns to a
    // half-filled registry. If a registration throws, the flag stays unset and the next call runs
    // the whole list again.
    std::call_once(once, [] {
        TypeRegistry& types = TypeRegistry::Global();
        // The string is what content files write, as in a component's "type" key. Renaming one
        // breaks the files that use the old name, even if the class keeps its own.
        types.Register<ProjectSettings>("ProjectSettings");
        types.Register<AudioClip>("AudioClip");
        types.Register<AudioMixerGroup>("AudioMixerGroup");
        types.Register<AudioMixer>("AudioMixer");
        types.Register<AudioSource>("AudioSource");
        types.Register<AudioListener>("AudioListener");
        types.Register<Camera>("Camera");
        types.Register<DirectionalLight>("DirectionalLight");
        types.Register<PointLight>("PointLight");
        types.Register<SpotLight>("SpotLight");
        types.Register<SceneLighting>("SceneLighting");
        types.Register<MeshRenderer>("MeshRenderer");
        types.Register<ParticleSystem>("ParticleSystem");
        // With its reflected field, a scene can write {"type": "SceneRedrawRate", "fields":
        // {"framesPerSecond": 15}}.
        types.Register<SceneRedrawRate>("SceneRedrawRate");
        types.Register<UiRect>("UiRect");
        types.Register<Canvas>("Canvas");
        types.Register<CanvasGroup>("CanvasGroup");
        types.Register<RectMask>("RectMask");
        // Bases stand above the types that name them, here and for Selectable, LayoutGroup and
        // Collider below.
        types.Register<Graphic>("Graphic");
        types.Register<Image, Graphic>("Image");
        types.Register<Text, Graphic>("Text");
        types.Register<Selectable>("Selectable");
        types.Register<Button, Selectable>("Button");
        types.Register<Slider, Selectable>("Slider");
        types.Register<Toggle, Selectable>("Toggle");
        types.Register<ToggleGroup>("ToggleGroup");
        types.Register<KeyShortcut>("KeyShortcut");
        types.Register<ScrollView>("ScrollView");
        types.Register<LayoutGroup>("LayoutGroup");
        types.Register<HorizontalLayout, LayoutGroup>("HorizontalLayout");
        types.Register<VerticalLayout, LayoutGroup>("VerticalLayout");
        types.Register<LayoutHint>("LayoutHint");
        types.Register<FitToContent>("FitToContent");
        // A component reference or override naming "Collider" can match any of the four shapes
        // below through this base.
        types.Register<Collider>("Collider");
        types.Register<BoxCollider, Collider>("BoxCollider");
        types.Register<SphereCollider, Collider>("SphereCollider");
        types.Register<CapsuleCollider, Collider>("CapsuleCollider");
        types.Register<MeshCollider, Collider>("MeshCollider");
        types.Register<Rigidbody>("Rigidbody");
    });
}

}  // namespace qm::engine
