/*
 * Draws the scene of one camera with OpenGL: a sun shadow map, the lit opaque meshes, the sky
 * behind them and the blended meshes on top. After a successful Init, DrawShadows runs first and
 * leaves its light matrix, normal offset and on/off flag in members, which DrawMeshes reads
 * through SetEnvironment. Both passes turn a sorted list of draw indices into groups with
 * MakeGroups and issue one instanced call per group. The group and instance lists are scratch
 * space that each MakeGroups call refills, so a batch must be drawn before the next one is built.
 */
#include "engine/render/gl/gl_scene_pass.h"

#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/geometry/mesh_data.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_targets.h"
#include "engine/render/gl/gl_texture_cache.h"

namespace qm::engine::gl {

namespace {

// Must equal the length of the light arrays in the mesh fragment shader, and it sizes the arrays
// in SetLights. Raising it here alone would upload past the end of the uniforms.
constexpr int kMaxLights = 8;
constexpr GLint kTextureUnit = 0;
// Kept apart from the colour texture's unit: GL rejects a draw in which a plain sampler and a
// shadow sampler of the program point at the same unit.
constexpr GLint kShadowUnit = 1;

// Passes the channels on unconverted, for the sky shader, which blends in sRGB. Lit meshes go
// through Linear instead.
glm::vec3 Srgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Frustum planes (inward normals) of a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    // A point is inside when its clip x, y and z lie between -w and w. Each plane is therefore the
    // matrix's last row plus or minus another row, and the transpose makes rows reachable as glm
    // columns. Dividing the whole vec4 by its normal's length turns the plane equation into a
    // world distance, which Sees compares with a radius.
    explicit Frustum(const glm::mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        for (glm::vec4& p : planes) {
            p /= glm::length(glm::vec3(p));
        }
    }
    // A sphere counts as seen until it lies wholly behind one plane: with radius 2 and a centre
    // 1.5 behind, -1.5 > -2 still passes. A sphere outside near a corner can pass too, which costs
    // a draw but loses nothing visible.
    bool Sees(const glm::vec3& centre, float radius) const {
        return std::all_of(std::begin(planes), std::end(planes), [&](const glm::vec4& p) {
            return glm::dot(glm::vec3(p), centre) + p.w > -radius;
        });
    }
};

}  // namespace

glm::vec3 Linear(const Color& c) {
    return Material::Linear(c);
}

// Needs a current GL context. Building stops at the first shader that fails, with false returned
// and the uniform locations and the sky's vertex array not yet set, so drawing must wait for true.
bool GlScenePass::Init(std::string& error) {
    if (!_mesh.Build(MeshShader(), error) || !_shadow.Build(ShadowShader(), error) ||
        !_sky.Build(SkyShader(), error)) {
        return false;
    }
    const GlProgram& p = _mesh;
    // Filled by position, so this order must match the field order of MeshUniforms. All fields are
    // ints, so a swapped pair would compile and send values to the wrong uniform.
    _u = MeshUniforms{
        p.Uniform("uViewProj"),      p.Uniform("uLightViewProj"), p.Uniform("uShadowNormalOffset"),
        p.Uniform("uHasTexture"),    p.Uniform("uTexture"),       p.Uniform("uCameraPos"),
        p.Uniform("uSunDirection"),  p.Uniform("uSunColor"),      p.Uniform("uAmbientSky"),
        p.Uniform("uAmbientGround"), p.Uniform("uFogColor"),      p.Uniform("uFogDensity"),
        p.Uniform("uLightCount"),    p.Uniform("uLightPosRange"), p.Uniform("uLightColorSpot"),
        p.Uniform("uLightDirOuter"), p.Uniform("uLightInner"),    p.Uniform("uShadows"),
        p.Uniform("uShadowMap"),     p.Uniform("uShadowTexel")};
    _shadowLightViewProj = _shadow.Uniform("uLightViewProj");
    // The sky has no vertex buffers, but a core profile still refuses to draw without a vertex
    // array bound.
    glGenVertexArrays(1, &_skyVao);
    return true;
}

void GlScenePass::MakeGroups(const RenderFrame& frame, const std::vector<size_t>& order, bool instancing,
                             GlMeshCache& meshes) {
    _groups.clear();
    _instances.clear();
    for (const size_t i : order) {
        const RenderDraw& d = frame.draws[i];
        Group* last = _groups.empty() ? nullptr : &_groups.back();
        const RenderDraw* lastDraw = last ? &frame.draws[last->draw] : nullptr;
        // Compares with the last group alone, so equal looks that are not neighbours stay
        // separate; that preserves the back-to-front order of blended draws. Merged meshes always
        // get a group of their own.
        if (instancing && lastDraw && !d.merged && !lastDraw->merged && lastDraw->look == d.look) {
            // Grow the group's sphere to hold this draw's.
            const glm::vec3 offset = d.centre - last->centre;
            const float distance = glm::length(offset);
            // Nothing changes if the new sphere already fits. Two spheres of radius 1 with centres
            // 4 apart give a radius of (1 + 4 + 1) / 2 = 3, and the centre moves 2 towards the
            // newcomer.
            if (distance + d.radius > last->radius) {
                const float radius = (last->radius + distance + d.radius) * 0.5f;
                if (distance > 0.0f) {
                    last->centre += offset * ((radius - last->radius) / distance);
                }
                last->radius = radius;
            }
            ++last->count;
        } else {
            // The instance list's size is read before this draw's matrix is pushed, so it is the
            // index of the group's first instance.
            _groups.push_back(Group{i, _instances.size(), 1, d.centre, d.radius});
        }
        _instances.push_back(d.world);
    }
    meshes.UploadInstances(_instances);
}

// Binds the shadow framebuffer and its viewport and leaves them bound. DrawMeshes sets neither, so
// the caller has to bind the picture's target in between.
void GlScenePass::DrawShadows(const RenderFrame& frame, const ViewSetup& main, const RenderQuality& quality,
                              const GlTargets& targets, GlMeshCache& meshes) {
    const RenderEnvironment& env = frame.environment;
    _shadowsOn = quality.shadowMapSize > 0 && targets.ShadowFramebuffer() && env.hasSun && env.sunShadows &&
                 env.sunIntensity > 0.0f;
    // The matrix and offset of an earlier frame stay in the members here; SetEnvironment checks
    // the flag before using them.
    if (!_shadowsOn) {
        return;
    }
    // The square reaches 0.6 of the shadow distance to each side of a point 0.45 ahead. For a
    // distance of 100, with the camera looking along the square's side, that covers 15 behind to
    // 105 ahead.
    const float radius = quality.shadowDistance * 0.6f;
    const glm::vec3 dir = glm::normalize(env.sunDirection);
    // lookAt breaks down when the up vector is parallel to the view direction, so a sun close to
    // vertical switches to the z axis.
    const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 centre = main.position + main.forward * (quality.shadowDistance * 0.45f);
    // Snap the covered square to whole texels so that shadow edges do not crawl as the camera moves.
    const glm::mat4 axes = glm::lookAt(glm::vec3(0.0f), dir, up);
    const float texel = 2.0f * radius / static_cast<float>(targets.ShadowSize());
    // These axes have no translation, so the texel grid is fixed in the world rather than to the
    // camera. With a texel of 0.5, an x of 3.7 becomes 3.5 and -0.2 becomes -0.5. Depth needs no
    // snapping, as it does not move shadow edges sideways.
    glm::vec3 lightSpace = glm::vec3(axes * glm::vec4(centre, 1.0f));
    lightSpace.x = std::floor(lightSpace.x / texel) * texel;
    lightSpace.y = std::floor(lightSpace.y / texel) * texel;
    centre = glm::vec3(glm::inverse(axes) * glm::vec4(lightSpace, 1.0f));
    // With the eye half the range back, the box reaches four radii towards the sun and four beyond
    // the centre, which takes in casters well above the covered area.
    const float depthRange = radius * 8.0f;
    const glm::mat4 view = glm::lookAt(centre - dir * depthRange * 0.5f, centre, up);
    const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthRange);
    _lightViewProj = proj * view;
    _shadowNormalOffset = texel * 1.5f;

    const Frustum box(_lightViewProj);
    _order.clear();
    for (size_t i = 0; i < frame.draws.size(); ++i) {
        const RenderDraw& d = frame.draws[i];
        // Tested against the light's box, not the camera's frustum, because something off screen
        // can still throw a shadow into view. Draws marked shadowOnly are kept here and dropped in
        // DrawMeshes.
        if (d.castShadows && d.material->color.a >= 0.5f && !d.material->unlit &&
            box.Sees(d.centre, d.radius)) {
            _order.push_back(i);
        }
    }
    // Only the shape matters for depth: equal looks side by side.
    std::sort(_order.begin(), _order.end(),
              [&](size_t a, size_t b) { return frame.draws[a].look < frame.draws[b].look; });
    MakeGroups(frame, _order, frame.shortcuts.instancing, meshes);

    glBindFramebuffer(GL_FRAMEBUFFER, targets.ShadowFramebuffer());
    glViewport(0, 0, targets.ShadowSize(), targets.ShadowSize());
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides cast, so an open surface throws a shadow whichever way it faces the sun.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that surfaces do not
    // shadow themselves. It works together with the normal offset in the mesh vertex shader.
    glPolygonOffset(2.0f, 4.0f);
    _shadow.Use();
    glUniformMatrix4fv(_shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(_lightViewProj));
    for (const Group& g : _groups) {
        const RenderDraw& d = frame.draws[g.draw];
        const GlMesh& mesh = d.merged ? meshes.Get(*d.merged) : meshes.Get(ShadowCasterShape(d.shape));
        // glDrawElementsInstanced takes no first instance, so the group's start in the uploaded
        // list has to go in through the binding.
        meshes.BindInstances(mesh, g.first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(g.count));
        _counts.Add(static_cast<uint64_t>(mesh.indexCount / 3) * g.count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlScenePass::DrawSky(const RenderFrame& frame, const ViewSetup& setup) {
    const RenderEnvironment& env = frame.environment;
    const RenderView& v = *setup.view;
    const bool fromScene = env.overrideSky;
    _sky.Use();
    // Without translation the sky sits at infinity.
    const glm::mat4 rotation = glm::mat4(glm::mat3(v.view));
    glUniformMatrix4fv(_sky.Uniform("uInverseViewProj"), 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(setup.projection * rotation)));
    const glm::vec3 top = Srgb(fromScene ? env.skyTop : v.skyTop);
    const glm::vec3 horizon = Srgb(fromScene ? env.skyHorizon : v.skyHorizon);
    glUniform3fv(_sky.Uniform("uTop"), 1, glm::value_ptr(top));
    glUniform3fv(_sky.Uniform("uHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(_sky.Uniform("uFogColor"), 1, glm::value_ptr(Srgb(env.fogColor)));
    // A fog density of 0.005 gives a haze of 0.6. The cap of 0.85 keeps some of the horizon colour
    // however thick the fog is.
    glUniform1f(_sky.Uniform("uHaze"), std::clamp(env.fogDensity * 120.0f, 0.0f, 0.85f));
    glUniform1f(_sky.Uniform("uStars"), env.stars);
    glUniform1i(_sky.Uniform("uSun"), env.hasSun ? 1 : 0);
    glUniform3fv(_sky.Uniform("uSunDirection"), 1, glm::value_ptr(env.sunDirection));
    const glm::vec3 sun = Srgb(env.sunColor) * std::min(env.sunIntensity, 1.0f);
    glUniform3fv(_sky.Uniform("uSunColor"), 1, glm::value_ptr(sun));
    // At the far plane, behind everything drawn before it.
    glEnable(GL_DEPTH_TEST);
    // The sky's depth is exactly 1, the same as a depth buffer cleared to 1, so a strict less-than
    // test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    _counts.Add(1);
    // Besides later draws, a depth clear obeys this mask as well, and DrawShadows clears before it
    // sets the mask.
    glDepthMask(GL_TRUE);
}

// Uniforms go to the program in use, so _mesh.Use() must come first. The values stay with that
// program for the rest of the view, even while the sky's program is active.
void GlScenePass::SetEnvironment(const RenderFrame& frame, const ViewSetup& setup, const GlTargets& targets) {
    const RenderEnvironment& env = frame.environment;
    glUniformMatrix4fv(_u.viewProj, 1, GL_FALSE, glm::value_ptr(setup.viewProj));
    glUniform3fv(_u.cameraPos, 1, glm::value_ptr(setup.position));
    const glm::vec3 sun = env.hasSun ? Linear(env.sunColor) * env.sunIntensity : glm::vec3(0.0f);
    glUniform3fv(_u.sunDirection, 1, glm::value_ptr(env.sunDirection));
    glUniform3fv(_u.sunColor, 1, glm::value_ptr(sun));
    const glm::vec3 ambientSky = Linear(env.ambientSky) * env.ambientIntensity;
    const glm::vec3 ambientGround = Linear(env.ambientGround) * env.ambientIntensity;
    glUniform3fv(_u.ambientSky, 1, glm::value_ptr(ambientSky));
    glUniform3fv(_u.ambientGround, 1, glm::value_ptr(ambientGround));
    glUniform3fv(_u.fogColor, 1, glm::value_ptr(Linear(env.fogColor)));
    glUniform1f(_u.fogDensity, env.fogDensity);
    glUniform1i(_u.texture, kTextureUnit);
    glUniform1i(_u.shadowMap, kShadowUnit);
    glUniform1i(_u.shadows, _shadowsOn ? 1 : 0);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, _shadowsOn ? targets.ShadowTexture() : 0);
    // DrawGroup binds its texture to whichever unit is active, so leaving the shadow unit selected
    // would replace the shadow map.
    glActiveTexture(GL_TEXTURE0 + kTextureUnit);
    if (_shadowsOn) {
        glUniformMatrix4fv(_u.lightViewProj, 1, GL_FALSE, glm::value_ptr(_lightViewProj));
        glUniform1f(_u.shadowNormalOffset, _shadowNormalOffset);
        const float texel = 1.0f / static_cast<float>(targets.ShadowSize());
        glUniform2f(_u.shadowTexel, texel, texel);
    } else {
        glUniform1f(_u.shadowNormalOffset, 0.0f);
    }
}

void GlScenePass::SetLights(const RenderFrame& frame, glm::vec3 centre, float radius, const ViewSetup& setup,
                            int limit) {
    // The lights that reach the draw, nearest first as seen from the part of it closest to the camera,
    // so that a long road gets the lamps around the player rather than those at its far end.
    const glm::vec3 toCamera = setup.position - centre;
    const float toCameraLength = glm::length(toCamera);
    // A camera inside the sphere is its own nearest point. Otherwise the length exceeds the radius
    // and cannot be zero in the division.
    const glm::vec3 nearPoint =
        toCameraLength > radius ? centre + toCamera * (radius / toCameraLength) : setup.position;
    _lightChoice.clear();
    for (size_t i = 0; i < frame.lights.size(); ++i) {
        const RenderLight& l = frame.lights[i];
        // The shader's falloff reaches zero at a light's range, so lights dropped here would have
        // added nothing.
        if (glm::length(l.position - centre) > l.range + radius) {
            continue;
        }
        _lightChoice.emplace_back(glm::length(l.position - nearPoint), i);
    }
    // Only the first count entries get sorted, and equal distances fall back to the light's index.
    // The limit must not be negative, as it becomes an iterator offset.
    const int count = std::min({static_cast<int>(_lightChoice.size()), limit, kMaxLights});
    std::partial_sort(_lightChoice.begin(), _lightChoice.begin() + count, _lightChoice.end());
    glm::vec4 posRange[kMaxLights];
    glm::vec4 colorSpot[kMaxLights];
    glm::vec4 dirOuter[kMaxLights];
    float inner[kMaxLights];
    for (int i = 0; i < count; ++i) {
        const RenderLight& l = frame.lights[_lightChoice[static_cast<size_t>(i)].second];
        posRange[i] = glm::vec4(l.position, l.range);
        colorSpot[i] = glm::vec4(Linear(l.color) * l.intensity, l.kind == LightKind::Spot ? 1.0f : 0.0f);
        dirOuter[i] = glm::vec4(l.direction, l.cosOuter);
        // The shader's smoothstep is undefined unless its upper edge lies above the lower one, so
        // the inner cosine is held slightly above the outer.
        inner[i] = std::max(l.cosInner, l.cosOuter + 1e-3f);
    }
    glUniform1i(_u.lightCount, count);
    if (count > 0) {
        glUniform4fv(_u.lightPosRange, count, glm::value_ptr(posRange[0]));
        glUniform4fv(_u.lightColorSpot, count, glm::value_ptr(colorSpot[0]));
        glUniform4fv(_u.lightDirOuter, count, glm::value_ptr(dirOuter[0]));
        glUniform1fv(_u.lightInner, count, inner);
    }
}

void GlScenePass::DrawGroup(const RenderFrame& frame, const Group& g, GlMeshCache& meshes,
                            GlTextureCache& textures) {
    // The group's first draw stands for all its instances: mesh, material and culling come from
    // it. Equal looks must therefore mean equality in all of these.
    const RenderDraw& d = frame.draws[g.draw];
    const Material& m = *d.material;
    const GlMesh& mesh = meshes.For(d);
    if (!d.merged) {
        // One material for the whole call, as constant attributes (merged meshes carry theirs).
        const glm::vec3 color = Linear(m.color);
        // A constant attribute applies where the mesh's vertex array has no enabled array at that
        // location. Locations 3 to 5 must match the mesh vertex shader.
        glVertexAttrib4f(3, color.r, color.g, color.b, std::clamp(m.color.a, 0.0f, 1.0f));
        const glm::vec3 emissive = Linear(m.emissive) * std::max(m.emissiveIntensity, 0.0f);
        glVertexAttrib3f(4, emissive.r, emissive.g, emissive.b);
        glVertexAttrib4f(5, std::clamp(m.shininess, 1.0f, 256.0f), std::clamp(m.specular, 0.0f, 1.0f),
                         m.unlit ? 1.0f : 0.0f, m.textureScale);
    }
    const unsigned texture = textures.Get(m.texture);
    glUniform1i(_u.hasTexture, texture ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Back faces stay visible for two-sided and translucent draws; the fragment shader turns their
    // normals round for lighting.
    if (d.twoSided || m.color.a < 1.0f) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    meshes.BindInstances(mesh, g.first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(g.count));
    _counts.Add(static_cast<uint64_t>(mesh.indexCount / 3) * g.count);
}

void GlScenePass::DrawMeshes(const RenderFrame& frame, const ViewSetup& setup, const RenderQuality& quality,
                             const GlTargets& targets, GlMeshCache& meshes, GlTextureCache& textures,
                             bool sky) {
    const Frustum frustum(setup.viewProj);
    // A prop's radius over its distance, in pixels of the picture's height.
    const float pixelsPerRadian =
        0.5f * static_cast<float>(setup.pixels.y) /
        std::tan(glm::radians(glm::clamp(setup.view->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const bool cullSmall = frame.shortcuts.smallPropCulling;
    _opaque.clear();
    _blended.clear();
    for (size_t i = 0; i < frame.draws.size(); ++i) {
        const RenderDraw& d = frame.draws[i];
        if (d.shadowOnly || !frustum.Sees(d.centre, d.radius)) {
            continue;
        }
        const float distance = glm::length(d.centre - setup.position);
        // With the camera inside the sphere the ratio means nothing, and a zero distance would
        // divide by zero.
        if (cullSmall && !d.merged && distance > d.radius) {
            const bool tiny = d.radius / distance * pixelsPerRadian < quality.minPixelRadius;
            const bool far = d.radius < quality.smallPropRadius && distance - d.radius > quality.drawDistance;
            if (tiny || far) {
                continue;
            }
        }
        if (d.material->color.a < 1.0f) {
            // Negated so that a plain ascending sort puts the farthest first: -30 comes before
            // -10.
            _blended.emplace_back(-distance, i);
        } else {
            _opaque.push_back(i);
        }
    }
    // Props (near the camera, covering what lies behind them) before the merged scenery; equal
    // looks side by side, so they share a call; fewer texture switches.
    std::sort(_opaque.begin(), _opaque.end(), [&](size_t a, size_t b) {
        const RenderDraw& da = frame.draws[a];
        const RenderDraw& db = frame.draws[b];
        if ((da.merged != nullptr) != (db.merged != nullptr)) {
            return db.merged != nullptr;
        }
        if (da.material->texture != db.material->texture) {
            return da.material->texture < db.material->texture;
        }
        // std::sort is not stable, so the index settles ties and the order repeats for the same
        // frame.
        return da.look != db.look ? da.look < db.look : a < b;
    });
    std::sort(_blended.begin(), _blended.end());

    _mesh.Use();
    SetEnvironment(frame, setup, targets);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);
    // Camera views are mirrored (left-handed transforms): outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    MakeGroups(frame, _opaque, frame.shortcuts.instancing, meshes);
    uint64_t flushedAt = _counts.triangles;
    for (const Group& g : _groups) {
        SetLights(frame, g.centre, g.radius, setup, quality.lightsPerDraw);
        DrawGroup(frame, g, meshes, textures);
        // With a threshold of 1000 and groups of 600 triangles, the flush comes after every second
        // group, as groups are not split.
        if (_flushTriangles > 0 && _counts.triangles - flushedAt >= _flushTriangles) {
            glFlush();
            flushedAt = _counts.triangles;
        }
    }
    // The sky triangle winds counter-clockwise, which counts as a back face under GL_CW, so
    // culling left on would remove it.
    glDisable(GL_CULL_FACE);
    if (sky) {
        // Only where no opaque surface was drawn: the sky is the dearest pixel in the picture.
        DrawSky(frame, setup);
        _mesh.Use();
        glEnable(GL_DEPTH_TEST);
    }
    if (!_blended.empty()) {
        _order.clear();
        for (const auto& [distance, i] : _blended) {
            _order.push_back(i);
        }
        // Back to front: only neighbours of one look share a call.
        MakeGroups(frame, _order, frame.shortcuts.instancing, meshes);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still tested against the opaque depth but do not write their own,
        // so one cannot hide another behind it.
        glDepthMask(GL_FALSE);
        for (const Group& g : _groups) {
            SetLights(frame, g.centre, g.radius, setup, quality.lightsPerDraw);
            DrawGroup(frame, g, meshes, textures);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
}

}  // namespace qm::engine::gl
