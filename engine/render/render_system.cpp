#include "engine/render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/content_reader.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light.h"
#include "engine/render/scene_lighting.h"
#include "engine/render/spot_light.h"
#include "engine/render/ui/ui_painter.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_item.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

namespace qm::engine {

namespace {

// FNV-1a over the bytes of what is drawn: equal signatures mean an identical picture.
class Hasher {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _h = (_h ^ p[i]) * 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& value) {
        Bytes(&value, sizeof(T));
    }
    void Add(const Color& c) { Bytes(&c, sizeof(float) * 4); }
    void Add(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t Value() const { return _h; }

  private:
    uint64_t _h = 1469598103934665603ull;
};

void HashMaterial(Hasher& h, const Material& m) {
    h.Add(m.color);
    h.Add(m.emissive);
    h.Add(m.emissiveIntensity);
    h.Add(m.texture);
    h.Add(m.textureScale);
    h.Add(m.shininess);
    h.Add(m.specular);
    h.Add(m.unlit);
}

// The UI font: a copy shipped in content wins; otherwise the system's DejaVu Sans.
std::string ReadFont(const Engine& engine, const std::string& file) {
    if (std::optional<std::string> bytes = engine.Content().Read("fonts/" + file)) {
        return *bytes;
    }
    std::ifstream in("/usr/share/fonts/truetype/dejavu/" + file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void HashUi(Hasher& h, const std::vector<UiDrawItem>& items) {
    h.Add(items.size());
    for (const UiDrawItem& item : items) {
        if (!item.graphic || !item.rect) {
            continue;
        }
        h.Add(reinterpret_cast<uintptr_t>(item.graphic));
        h.Add(item.graphic->FinalColor());
        h.Add(item.rect->PassMatrix());
        h.Add(item.rect->LocalRect());
        h.Add(item.clipped);
        h.Add(item.clip);
        if (item.graphic->Kind() == GraphicKind::Image) {
            const auto& image = static_cast<const Image&>(*item.graphic);
            h.Add(image.sprite);
            h.Add(image.fillAmount);
            h.Add(image.fillMethod);
            h.Add(image.fillOrigin);
            h.Add(image.fillClockwise);
        } else {
            const auto& text = static_cast<const Text&>(*item.graphic);
            h.Add(text.text);
            h.Add(text.fontSize);
            h.Add(text.alignment);
            h.Add(text.wrap);
        }
    }
}

float CosHalfAngle(float degrees) {
    return std::cos(glm::radians(std::clamp(degrees, 0.1f, 179.0f) * 0.5f));
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<Renderer> renderer)
    : _engine(engine), _renderer(std::move(renderer)), _interface(engine.FindExtension<UiSystem>()) {
    ApplyQuality();
    AttachUi();
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::AttachUi() {
    if (!_interface || !_renderer->DrawsUi()) {
        return;
    }
    _painter = std::make_unique<UiPainter>(ReadFont(_engine, "DejaVuSans.ttf"),
                                           ReadFont(_engine, "DejaVuSans-Bold.ttf"));
    if (_painter->HasFont()) {
        _interface->SetTextMetrics(&_painter->TextFont());
    } else {
        _engine.GetLog().Warning("the UI font (DejaVu Sans) cannot be read: text is not drawn");
    }
    _interface->SetScreenSize(glm::vec2(_renderer->DrawableSize()));
}

void RenderSystem::OnPlatformEvents() {
    if (_interface && _renderer->DrawsUi()) {
        _interface->SetScreenSize(glm::vec2(_renderer->DrawableSize()));
    }
}

void RenderSystem::OnShutdown() {
    _overlayDraw = nullptr;
    _overlayVisible = nullptr;
    if (_interface && _painter) {
        _interface->SetTextMetrics(nullptr);
    }
    _interface = nullptr;
}

void RenderSystem::ApplyQuality() {
    const int level = _engine.App().QualityLevel();
    if (level != _qualityLevel) {
        _qualityLevel = level;
        _renderer->SetQuality(QualityForLevel(level));
        _forceRedraw = true;
    }
}

void RenderSystem::GatherObject(const SceneObject& object) {
    if (!object.ActiveFlag() || object.IsBuilding() || object.IsDestroyPending()) {
        return;
    }
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        const Component* c = object.ComponentAt(i);
        if (!c->IsRunning()) {
            continue;
        }
        const std::type_info& type = typeid(*c);
        const Transform& t = object.GetTransform();
        if (type == typeid(MeshRenderer)) {
            const auto& mr = static_cast<const MeshRenderer&>(*c);
            RenderDraw d;
            d.shape = mr.mesh;
            d.material = &mr.material;
            d.world = t.WorldMatrix();
            d.centre = glm::vec3(d.world[3]);
            const glm::vec3 scale = t.WorldScale();
            d.radius =
                BoundingRadius(mr.mesh) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
            d.castShadows = mr.castShadows;
            _frame.draws.push_back(d);
        } else if (type == typeid(Camera)) {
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
        } else if (type == typeid(PointLight)) {
            const auto& pl = static_cast<const PointLight&>(*c);
            RenderLight l;
            l.kind = LightKind::Point;
            l.position = t.Position();
            l.color = pl.color;
            l.intensity = pl.intensity;
            l.range = std::max(pl.range, 0.01f);
            _frame.lights.push_back(l);
        } else if (type == typeid(SpotLight)) {
            const auto& sl = static_cast<const SpotLight&>(*c);
            RenderLight l;
            l.kind = LightKind::Spot;
            l.position = t.Position();
            l.direction = glm::normalize(t.Forward());
            l.color = sl.color;
            l.intensity = sl.intensity;
            l.range = std::max(sl.range, 0.01f);
            l.cosOuter = CosHalfAngle(sl.spotAngle);
            l.cosInner = CosHalfAngle(sl.spotAngle * (1.0f - std::clamp(sl.softness, 0.0f, 1.0f)));
            _frame.lights.push_back(l);
        } else if (type == typeid(DirectionalLight)) {
            const auto& dl = static_cast<const DirectionalLight&>(*c);
            RenderEnvironment& env = _frame.environment;
            if (!env.hasSun) {
                env.hasSun = true;
                env.sunDirection = glm::normalize(t.Forward());
                env.sunColor = dl.color;
                env.sunIntensity = dl.intensity;
                env.sunShadows = dl.castShadows;
            }
        } else if (type == typeid(SceneLighting)) {
            const auto* sl = static_cast<const SceneLighting*>(c);
            if (!_anyLighting) {
                _anyLighting = sl;
            }
            if (!_activeLighting && object.GetScene() == _engine.Scenes().ActiveScene()) {
                _activeLighting = sl;
            }
        } else if (type == typeid(ParticleSystem)) {
            const auto& ps = static_cast<const ParticleSystem&>(*c);
            if (ps.AliveCount() == 0) {
                continue;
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
        }
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        GatherObject(*object.Child(i));
    }
}

void RenderSystem::Gather() {
    _frame.Clear();
    _sortedViews.clear();
    SceneManager& scenes = _engine.Scenes();
    _activeLighting = nullptr;
    _anyLighting = nullptr;
    for (size_t s = 0; s < scenes.SceneCount(); ++s) {
        const Scene* scene = scenes.SceneAt(s);
        if (!scene->IsActivated()) {
            continue;
        }
        for (size_t r = 0; r < scene->RootCount(); ++r) {
            GatherObject(*scene->Root(r));
        }
    }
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
    std::stable_sort(_sortedViews.begin(), _sortedViews.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, view] : _sortedViews) {
        _frame.views.push_back(view);
    }
}

void RenderSystem::PaintUi() {
    if (_painter && _interface) {
        _frame.ui = &_painter->Paint(_interface->DrawList());
    }
    if (_overlayDraw && _overlayVisible && _overlayVisible()) {
        _frame.overlay = &_overlayDraw;
    }
}

void RenderSystem::SetOverlay(std::function<void()> draw, std::function<bool()> visible) {
    _overlayDraw = std::move(draw);
    _overlayVisible = std::move(visible);
    _forceRedraw = true;
}

uint64_t RenderSystem::Signature() const {
    Hasher h;
    h.Add(_renderer->DrawableSize());
    h.Add(_qualityLevel);
    for (const RenderView& v : _frame.views) {
        h.Add(v.view);
        h.Add(v.fieldOfView);
        h.Add(v.nearClip);
        h.Add(v.farClip);
        h.Add(v.clear);
        h.Add(v.clearColor);
        h.Add(v.skyTop);
        h.Add(v.skyHorizon);
    }
    const RenderEnvironment& e = _frame.environment;
    h.Add(e.hasSun);
    h.Add(e.sunDirection);
    h.Add(e.sunColor);
    h.Add(e.sunIntensity);
    h.Add(e.sunShadows);
    h.Add(e.ambientSky);
    h.Add(e.ambientGround);
    h.Add(e.ambientIntensity);
    h.Add(e.fogColor);
    h.Add(e.fogDensity);
    h.Add(e.overrideSky);
    h.Add(e.skyTop);
    h.Add(e.skyHorizon);
    h.Add(e.stars);
    for (const RenderLight& l : _frame.lights) {
        h.Add(l.kind);
        h.Add(l.position);
        h.Add(l.direction);
        h.Add(l.color);
        h.Add(l.intensity);
        h.Add(l.range);
        h.Add(l.cosInner);
        h.Add(l.cosOuter);
    }
    for (const RenderDraw& d : _frame.draws) {
        h.Add(d.shape.kind);
        h.Add(d.shape.size);
        h.Add(d.shape.radius);
        h.Add(d.shape.segments);
        h.Add(d.world);
        h.Add(d.castShadows);
        HashMaterial(h, *d.material);
    }
    if (_interface) {
        HashUi(h, _interface->DrawList());
    }
    h.Add(_frame.draws.size());
    h.Add(_frame.lights.size());
    h.Add(_frame.views.size());
    return h.Value();
}

void RenderSystem::OnRender() {
    const int64_t gatherStart = ThreadCpuNs();
    ApplyQuality();
    Gather();
    const uint64_t signature = Signature();
    // Falling particles change every frame; they are not hashed one by one. An open overlay shows
    // live figures.
    const bool animated = !_frame.particles.empty() || (_overlayVisible && _overlayVisible());
    if (_overlayVisible && !_overlayVisible() && _overlayWasVisible) {
        _forceRedraw = true;
    }
    _overlayWasVisible = _overlayVisible && _overlayVisible();
    _stats = RenderStats{};
    const int64_t submitStart = ThreadCpuNs();
    _stats.gatherCpuNs = submitStart - gatherStart;
    if (!_forceRedraw && !animated && signature == _lastSignature) {
        ++_skipped;
        return;
    }
    _forceRedraw = false;
    _lastSignature = signature;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point submitWallStart = Clock::now();
    PaintUi();
    _renderer->Draw(_frame);
    const Clock::time_point presentStart = Clock::now();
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
    ApplyQuality();
    Gather();
    PaintUi();
    return _renderer->Capture(_frame, image, error);
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    PixelImage image;
    return Capture(image, error) && WritePng(image, file, error);
}

}  // namespace qm::engine
