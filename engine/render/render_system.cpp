/*
 * Keeps a list of the running drawable components, turns it into a frame for the backend, and
 * skips drawing when the picture would not change. On each render phase Gather refills `_frame`,
 * and two digests tell whether the scene or the UI changed. If a draw is due, PaintUi adds the UI,
 * ChangedSceneArea compares each entry with its `drawn...` fields to bound the redraw,
 * KeepDrawnState refreshes those fields, and Draw and Present follow. That order matters, because
 * each step reads what the one before it left in the shared members.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <typeindex>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/content_reader.h"
#include "engine/core/engine_services.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/geometry/mesh_data.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/reflect/value_digest.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/render_registration.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/spot_light.h"
#include "engine/render/static_batcher.h"
#include "engine/render/ui/ui_cover.h"
#include "engine/render/ui/ui_painter.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/tree_order.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_item.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

namespace {

// The UI font: a copy shipped in content wins; otherwise the system's DejaVu Sans. Empty when
// neither opens.
MappedFile OpenFont(const EngineServices& engine, const std::string& file) {
    if (std::optional<MappedFile> bytes = engine.Content().Map("fonts/" + file)) {
        return std::move(*bytes);
    }
    std::optional<MappedFile> system = MappedFile::Open("/usr/share/fonts/truetype/dejavu/" + file);
    return system ? std::move(*system) : MappedFile();
}

// Takes the full cone angle: 60 degrees gives cos 30, about 0.866. The clamp keeps the half angle
// under 90 degrees, so the cosine stays positive.
float CosHalfAngle(float degrees) {
    return std::cos(glm::radians(std::clamp(degrees, 0.1f, 179.0f) * 0.5f));
}

}  // namespace

// Without a UiSystem `_ui` is null, which the UI steps below check for.
RenderSystem::RenderSystem(EngineServices& engine, std::unique_ptr<Renderer> renderer)
    : _engine(engine),
      _renderer(std::move(renderer)),
      _ui(engine.FindExtension<UiSystem>()),
      _batcher(std::make_unique<StaticBatcher>()) {
    ApplyQuality();
    AttachUi();
    // What was enabled before the render step existed; later ones register themselves.
    engine.ForEachObject([this](SceneObject& object) {
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            if (Component* c = object.ComponentAt(i); c->IsRunning()) {
                AddDrawn(*c);
            }
        }
    });
}

// Does nothing while there is no render system; the constructor's scan collects the components
// that are already running by then.
void JoinRenderGather(Component& component) {
    if (auto* render = component.Services().FindExtension<RenderSystem>()) {
        render->AddDrawn(component);
    }
}

void LeaveRenderGather(Component& component) {
    if (auto* render = component.Services().FindExtension<RenderSystem>()) {
        render->RemoveDrawn(component);
    }
}

void RenderSystem::AddDrawn(Component& component) {
    // Compares exact types, so a class derived from one of these is not drawn. Gather depends on
    // this match when it casts by `kind`.
    const std::type_info& type = typeid(component);
    DrawnKind kind;
    if (type == typeid(MeshRenderer)) {
        kind = DrawnKind::Mesh;
    } else if (type == typeid(Camera)) {
        kind = DrawnKind::Camera;
    } else if (type == typeid(PointLight)) {
        kind = DrawnKind::PointLight;
    } else if (type == typeid(SpotLight)) {
        kind = DrawnKind::SpotLight;
    } else if (type == typeid(DirectionalLight)) {
        kind = DrawnKind::DirectionalLight;
    } else if (type == typeid(SceneLighting)) {
        kind = DrawnKind::Lighting;
    } else if (type == typeid(ParticleSystem)) {
        kind = DrawnKind::Particles;
    } else {
        return;
    }
    // A component found by the constructor may also register itself; a second entry would draw it
    // twice.
    for (const Drawn& d : _drawnList) {
        if (d.component.Get() == &component) {
            return;
        }
    }
    // The zero matrix equals no object's world matrix, so the first gather counts as a move and
    // the mesh starts unsettled.
    _drawnList.push_back(Drawn{Ref<Component>(&component), kind, PlanFor(component), glm::mat4(0.0f), 0, 0});
    _drawnSorted = false;
}

void RenderSystem::RemoveDrawn(Component& component) {
    // Erasing keeps the order of the rest, so the list stays sorted.
    std::erase_if(_drawnList, [&](const Drawn& d) {
        if (d.component.Get() != &component) {
            return false;
        }
        // What was in the last picture leaves a hole to repaint. A mesh's old box is remembered
        // for ChangedSceneArea; another kind, or a full `_vacated`, asks for the whole scene
        // instead.
        if (d.drawnShown) {
            if (d.kind == DrawnKind::Mesh && _vacatedCount < _vacated.size()) {
                _vacated[_vacatedCount++] = {d.drawnWorld, d.drawnHalf};
            } else {
                _wholeScene = true;
            }
        }
        return true;
    });
}

const FieldDigestPlan* RenderSystem::PlanFor(const Component& component) {
    const std::type_info& type = typeid(component);
    // By address first: comparing type_info objects may compare their names.
    for (const auto& [known, plan] : _plans) {
        if (known == &type) {
            return plan.get();
        }
    }
    // One type can have several type_info objects when shared libraries are involved, so a miss by
    // address is checked by equality before a new plan is made.
    for (const auto& [known, plan] : _plans) {
        if (*known == type) {
            return plan.get();
        }
    }
    const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(type));
    std::unique_ptr<FieldDigestPlan> plan =
        info ? std::make_unique<FieldDigestPlan>(*info, static_cast<const Object*>(&component)) : nullptr;
    // A null plan is stored too, so an unregistered type is looked up in the registry only once.
    // The plans sit behind unique_ptr, so returned pointers survive growth of `_plans`.
    _plans.emplace_back(&type, std::move(plan));
    return _plans.back().second.get();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::AttachUi() {
    if (!_ui || !_renderer->DrawsUi()) {
        return;
    }
    _painter = std::make_unique<UiPainter>(OpenFont(_engine, "DejaVuSans.ttf"),
                                           OpenFont(_engine, "DejaVuSans-Bold.ttf"));
    if (_painter->HasFont()) {
        // Points the UI system at a font owned by `_painter`; OnShutdown withdraws it.
        _ui->SetTextMetrics(&_painter->TextFont());
    } else {
        _engine.GetLog().Warning("the UI font (DejaVu Sans) cannot be read: text is not drawn");
    }
    _ui->SetScreenSize(glm::vec2(_renderer->DrawableSize()));
}

void RenderSystem::RunPhase(FramePhase phase) {
    // Any phase other than Input is treated as the render phase.
    phase == FramePhase::Input ? OnInput() : OnRender();
}

void RenderSystem::OnInput() {
    if (_ui && _renderer->DrawsUi()) {
        _ui->SetScreenSize(glm::vec2(_renderer->DrawableSize()));
    }
}

void RenderSystem::OnShutdown() {
    // Dropping the callbacks releases whatever they captured. Clearing `_ui` below makes later
    // calls pass over the UI.
    _overlayDraw = nullptr;
    _overlayVisible = nullptr;
    if (_ui && _painter) {
        _ui->SetTextMetrics(nullptr);
    }
    _ui = nullptr;
}

void RenderSystem::ApplyQuality() {
    const int level = _engine.App().QualityLevel();
    // Settings are sent to the backend only when the level changes, and the picture drawn with the
    // old ones is then replaced.
    if (level != _qualityLevel) {
        _qualityLevel = level;
        _renderer->SetQuality(QualityForLevel(level));
        _forceRedraw = true;
    }
}

namespace {

// Live, and neither it nor a parent is waiting to be destroyed.
bool Shown(const SceneObject& object) {
    // Walks up to the root because a pending parent hides its children even when they are not
    // marked themselves.
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (o->IsDestroyPending()) {
            return false;
        }
    }
    return object.IsLive();
}

}  // namespace

void RenderSystem::Gather() {
    // The old frame holds raw pointers to materials, particles and UI data, so it is emptied
    // before anything is collected again.
    _frame.Clear();
    _sortedViews.clear();
    _gathered.clear();
    _activeLighting = nullptr;
    _anyLighting = nullptr;
    if (!_drawnSorted) {
        // The comparison below dereferences both components, so entries whose component is gone
        // must leave first.
        std::erase_if(_drawnList, [](const Drawn& d) { return !d.component.IsSet(); });
        const SceneManager& scenes = _engine.Scenes();
        // Tree order decides which sun and which lighting win, and how cameras of equal depth are
        // ordered. Being stable, the sort keeps components of one object in the order they joined.
        std::stable_sort(_drawnList.begin(), _drawnList.end(), [&](const Drawn& a, const Drawn& b) {
            return TreeOrderBefore(scenes, a.component.Get()->Owner(), b.component.Get()->Owner());
        });
        _drawnSorted = true;
    }
    _frame.shortcuts = _shortcuts;
    // Nothing to gain where nothing is drawn (headless).
    const bool merge = _shortcuts.mergeStill && _renderer->DrawsMergedScenery();
    _batcher->BeginFrame();
    for (Drawn& drawn : _drawnList) {
        // Entries skipped below stay false, which is how ChangedSceneArea learns that something
        // has gone out of view.
        drawn.shown = false;
        const Component* c = drawn.component.Get();
        if (!c || !c->IsRunning() || !Shown(c->Owner())) {
            continue;
        }
        const SceneObject& object = c->Owner();
        const Transform& t = object.GetTransform();
        switch (drawn.kind) {
            case DrawnKind::Mesh: {
                const auto& mr = static_cast<const MeshRenderer&>(*c);
                RenderDraw d;
                d.shape = mr.mesh;
                d.material = &mr.material;
                d.world = t.WorldMatrix();
                d.centre = glm::vec3(d.world[3]);
                const glm::vec3 scale = t.WorldScale();
                drawn.half = BoundingHalfExtents(mr.mesh);
                // Half the box's diagonal times the largest scale bounds the mesh at any rotation:
                // half sizes of 0.5 give 0.866, and a scale of (1, 2, 1) makes it 1.732.
                d.radius = glm::length(drawn.half) *
                           std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
                d.castShadows = mr.castShadows;
                d.twoSided = mr.mesh.kind == MeshKind::Plane || mr.mesh.kind == MeshKind::Blob;
                d.look = LookOf(mr.mesh, mr.material);
                // Counts gathers without a change of place or look, stopping at the limit. Only
                // settled meshes go to the batcher, so a moving one does not force a rebuild every
                // frame.
                if (d.world == drawn.world && d.look == drawn.look) {
                    drawn.stillFrames = std::min(drawn.stillFrames + 1, StaticBatcher::kSettleFrames);
                } else {
                    drawn.world = d.world;
                    drawn.look = d.look;
                    drawn.stillFrames = 0;
                }
                if (merge && drawn.stillFrames >= StaticBatcher::kSettleFrames &&
                    StaticBatcher::Mergeable(d)) {
                    _batcher->Add(c, d);
                } else {
                    _frame.draws.push_back(d);
                }
                break;
            }
            case DrawnKind::Camera: {
                const auto& cam = static_cast<const Camera&>(*c);
                RenderView v;
                v.view = cam.ViewMatrix();
                v.fieldOfView = cam.fieldOfView;
                v.nearClip = cam.nearClip;
                v.farClip = cam.farClip;
                v.position = t.Position();
                v.clear = cam.clear;
                v.clearColor = cam.clearColor;
                v.skyTop = cam.skyTop;
                v.skyHorizon = cam.skyHorizon;
                _sortedViews.emplace_back(cam.depth, v);
                break;
            }
            case DrawnKind::PointLight: {
                const auto& pl = static_cast<const PointLight&>(*c);
                RenderLight l;
                l.kind = LightKind::Point;
                l.position = t.Position();
                l.color = pl.color;
                l.intensity = pl.intensity;
                // Keeps the range above zero whatever was authored.
                l.range = std::max(pl.range, 0.01f);
                _frame.lights.push_back(l);
                break;
            }
            case DrawnKind::SpotLight: {
                const auto& sl = static_cast<const SpotLight&>(*c);
                RenderLight l;
                l.kind = LightKind::Spot;
                l.position = t.Position();
                l.direction = glm::normalize(t.Forward());
                l.color = sl.color;
                l.intensity = sl.intensity;
                l.range = std::max(sl.range, 0.01f);
                l.cosOuter = CosHalfAngle(sl.spotAngle);
                // Softness narrows the inner cone: at 60 degrees and 0.5 the light starts to fade
                // at cos 15 (0.966) and ends at cos 30 (0.866). Softness 0 makes the two equal, a
                // hard edge.
                l.cosInner = CosHalfAngle(sl.spotAngle * (1.0f - std::clamp(sl.softness, 0.0f, 1.0f)));
                _frame.lights.push_back(l);
                break;
            }
            case DrawnKind::DirectionalLight: {
                const auto& dl = static_cast<const DirectionalLight&>(*c);
                RenderEnvironment& env = _frame.environment;
                // Only the first directional light in tree order becomes the sun; further ones are
                // ignored.
                if (!env.hasSun) {
                    env.hasSun = true;
                    env.sunDirection = glm::normalize(t.Forward());
                    env.sunColor = dl.color;
                    env.sunIntensity = dl.intensity;
                    env.sunShadows = dl.castShadows;
                }
                break;
            }
            case DrawnKind::Lighting: {
                const auto* sl = static_cast<const SceneLighting*>(c);
                // Remembers the first lighting of any scene as a fallback, and separately the
                // first one in the active scene.
                if (!_anyLighting) {
                    _anyLighting = sl;
                }
                if (!_activeLighting && object.GetScene() == _engine.Scenes().ActiveScene()) {
                    _activeLighting = sl;
                }
                break;
            }
            case DrawnKind::Particles: {
                const auto& ps = static_cast<const ParticleSystem&>(*c);
                // Leaving here also skips `shown`, so an emitter with nothing alive neither enters
                // the signature nor keeps the scene redrawing.
                if (ps.AliveCount() == 0) {
                    continue;  // nothing drawn
                }
                RenderParticles p;
                p.kind = ps.kind;
                p.origin = t.Position();
                p.velocity = glm::vec3(0.0f, -ps.speed, 0.0f) + ps.wind;
                p.size = ps.size;
                p.color = ps.color;
                p.particles = ps.Particles().data();
                p.count = ps.AliveCount();
                _frame.particles.push_back(p);
                break;
            }
        }
        drawn.shown = true;
        // Points into `_drawnList`, so these entries hold only until a component joins or leaves;
        // each gather refills them.
        _gathered.push_back(&drawn);
    }
    // Meshes given to the batcher reach the frame's draws here, after the loop has offered all of
    // them.
    _batcher->EndFrame(_frame.draws);
    // The active scene's lighting wins over any other loaded scene's.
    if (const SceneLighting* sl = _activeLighting ? _activeLighting : _anyLighting) {
        RenderEnvironment& env = _frame.environment;
        env.ambientSky = sl->ambientSky;
        env.ambientGround = sl->ambientGround;
        env.ambientIntensity = sl->ambientIntensity;
        env.fogColor = sl->fogColor;
        env.fogDensity = std::max(sl->fogDensity, 0.0f);
        env.overrideSky = sl->overrideSky;
        env.skyTop = sl->skyTop;
        env.skyHorizon = sl->skyHorizon;
        env.stars = std::clamp(sl->stars, 0.0f, 1.0f);
    }
    // Lower depths come first, and cameras of equal depth keep their tree order.
    std::stable_sort(_sortedViews.begin(), _sortedViews.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, view] : _sortedViews) {
        _frame.views.push_back(view);
    }
}

void RenderSystem::SetShortcuts(const DrawShortcuts& shortcuts) {
    // The signatures do not include the shortcuts, so a change has to force the redraw itself.
    if (!(shortcuts == _shortcuts)) {
        _shortcuts = shortcuts;
        _forceRedraw = true;
    }
}

size_t RenderSystem::MergedGroups() const {
    return _batcher->GroupCount();
}

uint64_t RenderSystem::MergeRebuilds() const {
    return _batcher->Rebuilds();
}

void RenderSystem::PaintUi() {
    if (_painter && _ui) {
        _frame.ui = &_painter->Paint(_ui->DrawList());
    }
    // An overlay without a `visible` callback is not drawn. The frame points at the member, so
    // `_overlayDraw` must not be replaced before the frame is drawn.
    if (_overlayDraw && _overlayVisible && _overlayVisible()) {
        _frame.overlay = &_overlayDraw;
    }
}

void RenderSystem::SetOverlay(std::function<void()> draw, std::function<bool()> visible) {
    _overlayDraw = std::move(draw);
    _overlayVisible = std::move(visible);
    _forceRedraw = true;
}

// Equal signatures mean an identical picture: what is drawn, where, and every reflected field of it,
// so a field added to a drawn component or graphic takes part without being listed here. The scene
// and the UI are hashed apart, so that motion in the scene alone can be drawn at a lower rate.
uint64_t RenderSystem::SceneSignature() {
    ValueDigest h;
    h.Add(_renderer->DrawableSize());
    h.Add(_qualityLevel);
    h.Add(_gathered.size());
    for (Drawn* drawn : _gathered) {
        const Component& c = *drawn->component.Get();
        ValueDigest one;
        one.Add(drawn->kind);
        // A mesh's world matrix was just taken by the gather.
        one.Add(drawn->kind == DrawnKind::Mesh ? drawn->world : c.Owner().GetTransform().WorldMatrix());
        if (drawn->plan) {
            drawn->plan->AddTo(static_cast<const Object*>(&c), one);
        }
        // Kept per entry as well as mixed into the total: the total says that something changed,
        // and the entry's own digest says which one.
        drawn->digest = one.Value();
        h.Add(drawn->digest);
    }
    // Hashed by address because making another scene active can switch the lighting without
    // changing a single field.
    h.Add(reinterpret_cast<uintptr_t>(_activeLighting ? _activeLighting : _anyLighting));
    return h.Value();
}

uint64_t RenderSystem::UiSignature() {
    ValueDigest h;
    h.Add(_renderer->DrawableSize());
    if (_ui) {
        const std::vector<UiDrawItem>& items = _ui->DrawList();
        h.Add(items.size());
        for (const UiDrawItem& item : items) {
            if (!item.graphic || !item.rect) {
                continue;
            }
            // These values come from the draw item and from methods; the plan then adds the
            // graphic's own reflected fields.
            h.Add(reinterpret_cast<uintptr_t>(item.graphic));
            h.Add(item.graphic->FinalColor());
            h.Add(item.rect->PassMatrix());
            h.Add(item.rect->LocalRect());
            h.Add(item.clipped);
            h.Add(item.clip);
            if (const FieldDigestPlan* plan = PlanFor(*item.graphic)) {
                plan->AddTo(static_cast<const Object*>(item.graphic), h);
            }
        }
    }
    return h.Value();
}

namespace {

// Widens `area` by the screen rectangle of the box of half size `half` placed by `world`; false when
// part of the box is behind the eye or too near it to tell.
bool AddBox(SceneArea& area, const glm::mat4& viewProj, float nearClip, const glm::mat4& world,
            const glm::vec3& half) {
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of `corner` choose the signs: 5 is binary 101, giving +x, -y, +z.
        const glm::vec3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                              (corner & 4) ? half.z : -half.z);
        const glm::vec4 clip = viewProj * world * glm::vec4(local, 1.0f);
        // In a perspective projection w is the distance in front of the eye; near or below zero
        // the division would throw the point far off or mirror it. Written as a negation, the test
        // also rejects NaN.
        if (!(clip.w > nearClip * 0.5f)) {
            return false;
        }
        // Maps -1..1 to 0..1, so the middle of the view lands on 0.5.
        const glm::vec2 at = glm::vec2(clip) / clip.w * 0.5f + 0.5f;
        area.min = glm::min(area.min, at);
        area.max = glm::max(area.max, at);
    }
    return true;
}

}  // namespace

// Where this frame's 3D view can differ from the last drawn frame's: the old and new screen bounds of
// each mesh that moved, changed, appeared or went. Anything else that changed (a camera, a light, the
// lighting, particles, sun shadows that a moving mesh throws outside its bounds) asks for the whole.
SceneArea RenderSystem::ChangedSceneArea(bool sceneChanged) const {
    // A default SceneArea covers the whole view, so returning this is the cautious answer wherever
    // bounds cannot be trusted.
    const SceneArea whole;
    const RenderEnvironment& env = _frame.environment;
    const bool sunShadows =
        _renderer->Quality().shadowMapSize > 0 && env.hasSun && env.sunShadows && env.sunIntensity > 0.0f;
    const SceneLighting* lighting = _activeLighting ? _activeLighting : _anyLighting;
    if (_wholeScene || _frame.views.size() != 1 || !_frame.particles.empty() || sunShadows ||
        lighting != _drawnLighting) {
        return whole;
    }
    SceneArea area;
    area.whole = false;
    // Both corners are still zero here, which makes the area empty: the kept 3D picture is reused
    // and only the UI is new.
    if (!sceneChanged && _vacatedCount == 0) {
        return area;
    }
    // Starts inside out, so the first corner added sets both limits.
    area.min = glm::vec2(std::numeric_limits<float>::max());
    area.max = glm::vec2(std::numeric_limits<float>::lowest());
    const RenderView& view = _frame.views.front();
    // A window without area would otherwise give a division by zero in the aspect ratio.
    const glm::ivec2 size = glm::max(_renderer->DrawableSize(), glm::ivec2(1));
    // One matrix serves old and new boxes alike, because a camera that changed is caught in the
    // loop below and returns the whole view.
    const glm::mat4 viewProj =
        ProjectionOf(view, static_cast<float>(size.x) / static_cast<float>(size.y)) * view.view;
    for (size_t i = 0; i < _vacatedCount; ++i) {
        if (!AddBox(area, viewProj, view.nearClip, _vacated[i].world, _vacated[i].half)) {
            return whole;
        }
    }
    for (const Drawn& drawn : _drawnList) {
        // Skips entries hidden both times, or shown both times with the same digest. A hidden
        // entry's digest is not refreshed by SceneSignature, so it is not compared.
        if (drawn.shown == drawn.drawnShown && (!drawn.shown || drawn.digest == drawn.drawnDigest)) {
            continue;
        }
        if (drawn.kind != DrawnKind::Mesh) {
            return whole;
        }
        // Both places need painting: the old one to uncover what lay behind the mesh, the new one
        // to show it.
        if (drawn.drawnShown && !AddBox(area, viewProj, view.nearClip, drawn.drawnWorld, drawn.drawnHalf)) {
            return whole;
        }
        if (drawn.shown && !AddBox(area, viewProj, view.nearClip, drawn.world, drawn.half)) {
            return whole;
        }
    }
    // A box entirely off screen collapses to nothing: limits of 1.2 and 1.5 both become 1, which
    // counts as empty.
    area.min = glm::clamp(area.min, glm::vec2(0.0f), glm::vec2(1.0f));
    area.max = glm::clamp(area.max, glm::vec2(0.0f), glm::vec2(1.0f));
    return area;
}

void RenderSystem::KeepDrawnState() {
    for (Drawn& drawn : _drawnList) {
        drawn.drawnShown = drawn.shown;
        // A hidden entry keeps its older values, which are not read while `drawnShown` is false.
        if (drawn.shown) {
            drawn.drawnDigest = drawn.digest;
            drawn.drawnWorld = drawn.world;
            drawn.drawnHalf = drawn.half;
        }
    }
    _drawnLighting = _activeLighting ? _activeLighting : _anyLighting;
    _vacatedCount = 0;
    // A frame without a 3D view lets the backend free its images.
    _wholeScene = _frame.views.empty();
}

void RenderSystem::OnRender() {
    if (!_framesDrawn) {
        _stats = RenderStats{};
        ++_skipped;
        return;
    }
    const int64_t gatherStart = ThreadCpuNs();
    // Comes before the gather and the signatures, since it can change the level they use and set
    // `_forceRedraw`.
    ApplyQuality();
    Gather();
    const uint64_t sceneSignature = SceneSignature();
    const uint64_t uiSignature = UiSignature();
    // Falling particles change every frame; they are not hashed one by one. An open overlay shows
    // live figures.
    const bool overlayShown = _overlayVisible && _overlayVisible();
    const bool sceneChanged = !_frame.particles.empty() || sceneSignature != _lastSceneSignature;
    const bool uiChanged = overlayShown || uiSignature != _lastUiSignature;
    // An overlay that has just closed is still in the last picture, so one more draw is needed to
    // remove it.
    if (_overlayVisible && !overlayShown && _overlayWasVisible) {
        _forceRedraw = true;
    }
    _overlayWasVisible = overlayShown;
    _stats = RenderStats{};
    const int64_t submitStart = ThreadCpuNs();
    _stats.gatherCpuNs = submitStart - gatherStart;
    // At a rate of 30 the wait below is 1/30 - 0.25/60, about 0.029 s: one 60 Hz frame (0.017 s)
    // is too soon, two (0.033 s) pass even with some jitter. A rate of zero or less sets no limit.
    const double now = _engine.GetTime().RealTime();
    // A scene change waits for its turn; it is drawn then, since its signature is kept until drawn.
    // The small allowance keeps a 30-a-second rate from slipping to 20 when frames come at 60.
    const bool sceneWaits =
        _sceneRedrawRate > 0.0f && now - _lastDrawnRealTime < 1.0 / _sceneRedrawRate - 0.25 / 60.0;
    // `_viewCovered` dates from the last drawn frame and still holds here, because a changed UI
    // has already ruled out skipping.
    if (!_forceRedraw && !uiChanged && (!sceneChanged || sceneWaits || _viewCovered)) {
        ++_skipped;
        return;
    }
    // The request is carried over to `_wholeScene` before it is cleared; otherwise a forced frame
    // could redraw only part of the view.
    _wholeScene = _wholeScene || _forceRedraw;
    _forceRedraw = false;
    _lastSceneSignature = sceneSignature;
    _lastUiSignature = uiSignature;
    _lastDrawnRealTime = now;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point submitWallStart = Clock::now();
    // Must run before the cover test, which reads the painted list through `_frame.ui`.
    PaintUi();
    // Under a window that hides it, the 3D view keeps its last picture and its motion is not drawn;
    // once it shows again it is redrawn whole.
    _viewCovered = _frame.ui && !_frame.views.empty() &&
                   UiCoversPicture(*_frame.ui, _renderer->DrawableSize(), kCoveringAlpha);
    if (_viewCovered && !_wholeScene) {
        // With its corners at zero this area is empty. KeepDrawnState is left out on purpose, so
        // the entries go on describing the picture the backend kept.
        _frame.sceneArea.whole = false;
        _staleUnderCover = true;
    } else {
        _wholeScene = _wholeScene || _staleUnderCover;
        _staleUnderCover = false;
        // Must come before KeepDrawnState, which overwrites the old boxes and digests and resets
        // `_wholeScene` and the vacated list.
        _frame.sceneArea = ChangedSceneArea(sceneChanged);
        KeepDrawnState();
    }
    _renderer->Draw(_frame);
    const Clock::time_point presentStart = Clock::now();
    // Read before Present, so the CPU figure covers the redraw decision, painting and drawing but
    // not the swap.
    _stats.submitCpuNs = ThreadCpuNs() - submitStart;
    _renderer->Present();
    _stats.presentWallNs = std::chrono::nanoseconds(Clock::now() - presentStart).count();
    _stats.submitWallNs = std::chrono::nanoseconds(presentStart - submitWallStart).count();
    _stats.counts = _renderer->LastDrawCounts();
    _stats.drawn = true;
    if (!_firstPresent) {
        _firstPresent = std::chrono::system_clock::now();
    }
    ++_drawn;
}

bool RenderSystem::Capture(PixelImage& image, std::string& error) {
    // Runs the same steps as a drawn frame but without the change checks, and leaves the stored
    // signatures alone. The area stays whole, as Gather's Clear set it.
    ApplyQuality();
    Gather();
    PaintUi();
    // The capture draws the present moment into the backend's images, not the last drawn frame.
    _wholeScene = true;
    return _renderer->Capture(_frame, image, error);
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    PixelImage image;
    // A failed capture stops before the file is written, so `error` keeps its reason.
    return Capture(image, error) && WritePng(image, file, error);
}

}  // namespace qm::engine
