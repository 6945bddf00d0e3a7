/*
 * Holds the GLSL text of the renderer's programs and hands it out as named vertex and fragment
 * pairs. The texts carry no version line; ShaderPrelude supplies one for desktop GL or for ES, so
 * the same body has to compile under both. Attribute locations, uniform names and array lengths
 * are an agreement with the C++ code that fills them and must change on both sides together. The
 * mesh shader computes light in linear colour and encodes it at the end, while the sky, particle
 * and UI shaders write their colours without that step.
 */
#include "engine/render/gl/gl_shader_sources.h"

namespace qm::engine::gl {

namespace {

// The model matrix takes locations 6 to 9, one per column. Flat outputs come from a single vertex
// of each triangle, so the three vertices should share one material. The cofactor matrix needs no
// division: a scale of (2, 1, 1) turns the normal (1, 1, 0) into (1, 2, 0) before normalising,
// tilted away from the stretched axis. The sign comes from the determinant, which is negative for
// a mirroring transform.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// The material: per vertex for merged scenery, one value for the whole call otherwise.
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aEmissive;
// Shininess, specular strength, 1 for unlit, texture repeats per metre.
layout(location = 5) in vec4 aSurface;
// One per instance.
layout(location = 6) in mat4 aModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
flat out vec4 vColor;
flat out vec3 vEmissive;
flat out vec3 vSurface;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Normals turn with the cofactor matrix, the inverse transpose up to a scale; a mirroring
    // transform flips it.
    mat3 m = mat3(aModel);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float side = dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0;
    vNormal = normalize(cofactor * aNormal * side);
    vUv = aUv * aSurface.w;
    vColor = aColor;
    vEmissive = aEmissive;
    vSurface = aSurface.xyz;
    // Sampling the shadow a little off the surface keeps lit faces free of self-shadow acne.
    vShadow = uLightViewProj * vec4(world.xyz + vNormal * uShadowNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Light array lengths must match kMaxLights in the scene pass. Points outside the shadow map count
// as lit. At half a light's range the window is 0.75 and the falloff 0.5625 / 5, about 0.11; at
// the full range it is zero, which lets SetLights drop lights by range. Colours peaking at 0.8 or
// less pass unchanged, while a peak of 1.8 is scaled to about 0.999. Fog is mixed in after that
// and before the 1/2.2 power, so the fog colour must arrive linear.
constexpr std::string_view kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
flat in vec4 vColor;
flat in vec3 vEmissive;
flat in vec3 vSurface;
uniform int uHasTexture;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPosRange[8];
uniform vec4 uLightColorSpot[8];
uniform vec4 uLightDirOuter[8];
uniform float uLightInner[8];
uniform int uShadows;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;

const vec2 kTaps[4] = vec2[4](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(-0.5, 0.5), vec2(0.5, 0.5));

float SunShadow() {
    if (uShadows == 0) {
        return 1.0;
    }
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    float edge = max(abs(p.x - 0.5), abs(p.y - 0.5)) * 2.0;
    if (edge >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        lit += texture(uShadowMap, vec3(p.xy + kTaps[i] * uShadowTexel * 1.5, p.z));
    }
    lit *= 0.25;
    // Shadows fade out towards the edge of the covered area instead of stopping at a line.
    return mix(lit, 1.0, smoothstep(0.8, 1.0, edge));
}

void main() {
    vec4 base = vColor;
    if (uHasTexture != 0) {
        base *= texture(uTexture, vUv);
    }
    float shininess = vSurface.x;
    float specularStrength = vSurface.y;
    vec3 color;
    if (vSurface.z > 0.5) {
        color = base.rgb + vEmissive;
    } else {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        vec3 v = normalize(uCameraPos - vWorld);
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        vec3 diffuse = ambient;
        vec3 specular = vec3(0.0);
        vec3 l = -uSunDirection;
        float ndl = dot(n, l);
        if (ndl > 0.0) {
            float shadow = SunShadow();
            diffuse += uSunColor * ndl * shadow;
            vec3 h = normalize(l + v);
            specular += uSunColor * pow(max(dot(n, h), 0.0), shininess) * specularStrength * shadow;
        }
        for (int i = 0; i < uLightCount; ++i) {
            vec3 toLight = uLightPosRange[i].xyz - vWorld;
            float d = length(toLight);
            vec3 ld = toLight / max(d, 1e-4);
            // Bright near the light and fading roughly with the square of the distance, windowed
            // to reach zero exactly at the range.
            float r = d / uLightPosRange[i].w;
            float window = clamp(1.0 - r * r, 0.0, 1.0);
            float falloff = window * window / (1.0 + 16.0 * r * r);
            float lambert = max(dot(n, ld), 0.0);
            if (uLightColorSpot[i].w > 0.5) {
                float c = dot(-ld, uLightDirOuter[i].xyz);
                falloff *= smoothstep(uLightDirOuter[i].w, uLightInner[i], c);
                // Headlights meet the road at a grazing angle; a wrapped falloff keeps the far part
                // of the beam visible.
                lambert = max((dot(n, ld) + 0.35) / 1.35, 0.0);
            }
            vec3 radiance = uLightColorSpot[i].rgb * falloff;
            diffuse += radiance * lambert;
            vec3 h = normalize(ld + v);
            specular += radiance * pow(max(dot(n, h), 0.0), shininess) * specularStrength * step(0.0, dot(n, ld));
        }
        color = base.rgb * diffuse + specular + vEmissive;
    }
    // Over-bright light rolls off keeping its hue, so a gold coin in the headlights stays gold
    // instead of clipping to white.
    float peak = max(color.r, max(color.g, color.b));
    if (peak > 0.8) {
        color *= (0.8 + 0.2 * (1.0 - exp((0.8 - peak) * 5.0))) / peak;
    }
    float fogDistance = length(uCameraPos - vWorld) * uFogDensity;
    float fog = exp(-fogDistance * fogDistance);
    color = mix(uFogColor, color, fog);
    fragColor = vec4(pow(max(color, vec3(0.0)), vec3(1.0 / 2.2)), base.a);
}
)";

// Uses the same locations for position and model matrix as the mesh shader, so the vertex arrays
// set up for one serve the other. No normal offset is applied here: it belongs to the lookup in
// the mesh shader, and moving the casters as well would cancel part of it.
constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 6) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0);
}
)";

// The colour is a placeholder; the shadow pass clears and later samples depth, which the
// rasteriser writes without help from this shader.
constexpr std::string_view kShadowFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// One oversized triangle covers the screen: its long edge runs through the corner (1, 1), so no
// diagonal seam crosses the picture. Positions come from gl_VertexID, so a draw of three vertices
// needs no buffers. Since z equals w the depth is exactly 1, which calls for a less-or-equal depth
// test, and the winding is counter-clockwise, which matters if culling is on.
constexpr std::string_view kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
    vNdc = corners[gl_VertexID];
    // On the far plane, so that it only fills what the meshes drawn before it left empty.
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";

// Sky colours are authored in sRGB and blended there, so the top and the horizon come out exactly
// as picked.
constexpr std::string_view kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform float uHaze;
uniform float uStars;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uSun;
out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    vec4 nearPoint = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farPoint = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float h = dir.y;
    vec3 color;
    if (h >= 0.0) {
        color = mix(uHorizon, uTop, pow(h, 0.55));
    } else {
        color = uHorizon * mix(1.0, 0.8, clamp(-h * 4.0, 0.0, 1.0));
    }
    color = mix(color, uFogColor, uHaze * (1.0 - smoothstep(0.0, 0.2, abs(h))));
    if (uStars > 0.0 && h > 0.0) {
        vec3 cell = floor(dir * 360.0);
        float r = Hash(cell);
        float star = clamp((r - 0.996) / 0.004, 0.0, 1.0);
        color += vec3(star * uStars * smoothstep(0.03, 0.3, h));
    }
    if (uSun != 0) {
        float facing = max(dot(dir, -uSunDirection), 0.0);
        color += uSunColor * (smoothstep(0.9994, 0.9997, facing) * 1.5 + pow(facing, 24.0) * 0.18);
    }
    fragColor = vec4(clamp(color, 0.0, 1.0), 1.0);
}
)";

constexpr std::string_view kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 3) in vec4 aParticle;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uVelocity;
uniform float uSize;
uniform float uPixelAngle;
uniform int uKind;
uniform float uFogDensity;
out vec2 vCorner;
out float vAlpha;
out float vFog;
void main() {
    vec3 centre = uOrigin + aParticle.xyz;
    vec3 toCamera = uCameraPos - centre;
    float dist = max(length(toCamera), 1e-3);
    // Never thinner than about a pixel; the alpha keeps the same amount of light when widened.
    float width = max(uSize, dist * uPixelAngle);
    float alpha = uSize / width;
    vec3 world;
    if (uKind == 0) {
        vec3 axis = uVelocity * 0.03;
        vec3 side = normalize(cross(axis, toCamera)) * width;
        world = centre + axis * (aCorner.y * 0.5) + side * aCorner.x;
    } else {
        float s = width * (0.6 + 0.8 * aParticle.w) * 0.5;
        world = centre + (uCameraRight * aCorner.x + uCameraUp * aCorner.y) * s;
    }
    vCorner = aCorner;
    vAlpha = alpha * smoothstep(0.4, 2.0, dist);
    float f = dist * uFogDensity;
    vFog = exp(-f * f);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// Expects corners from -1 to 1. A streak fades linearly across and by the square along its length:
// 0.5 at (0.5, 0) but 0.75 at (0, 0.5). Full fog leaves 0.3 of the alpha and takes the colour to
// the fog's. The colour is not multiplied by alpha, so blending has to do that.
constexpr std::string_view kParticleFragment = R"(
in vec2 vCorner;
in float vAlpha;
in float vFog;
uniform vec4 uColor;
uniform vec3 uFogColor;
uniform int uKind;
out vec4 fragColor;
void main() {
    float shape;
    if (uKind == 0) {
        shape = (1.0 - abs(vCorner.x)) * (1.0 - vCorner.y * vCorner.y);
    } else {
        shape = smoothstep(1.0, 0.35, length(vCorner));
    }
    float a = uColor.a * shape * vAlpha * mix(0.3, 1.0, vFog);
    fragColor = vec4(mix(uFogColor, uColor.rgb, vFog), a);
}
)";

// UI positions are screen pixels from the bottom left; atlas and vertex colours are
// premultiplied.
constexpr std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// The product of two premultiplied colours is premultiplied again: a white texel at half alpha,
// 0.5 in every channel, times a half-opaque white gives 0.25 in every channel. Blending should
// therefore take the source at full weight, or alpha would be applied twice.
constexpr std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = texture(uAtlas, vUv) * vColor;
}
)";

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference. The other shader functions below work the same way.
const ShaderSource& MeshShader() {
    static const ShaderSource s{"mesh", kMeshVertex, kMeshFragment};
    return s;
}
const ShaderSource& ShadowShader() {
    static const ShaderSource s{"shadow", kShadowVertex, kShadowFragment};
    return s;
}
const ShaderSource& SkyShader() {
    static const ShaderSource s{"sky", kSkyVertex, kSkyFragment};
    return s;
}
const ShaderSource& ParticleShader() {
    static const ShaderSource s{"particles", kParticleVertex, kParticleFragment};
    return s;
}
const ShaderSource& UiShader() {
    static const ShaderSource s{"ui", kUiVertex, kUiFragment};
    return s;
}

// The pointers refer to those static objects and outlive the returned vector. A new shader has to
// be added here by hand to be part of the list.
std::vector<const ShaderSource*> AllShaders() {
    return {&MeshShader(), &ShadowShader(), &SkyShader(), &ParticleShader(), &UiShader()};
}

// GLSL wants the version line ahead of everything but blanks and comments, so this text must go in
// front of the source. ES fragment shaders have no default float precision, hence the extra lines.
// Shadow samplers have no default there either, which is why the mesh shader marks its own highp;
// desktop GLSL accepts the word without effect.
std::string ShaderPrelude(bool es) {
    if (es) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    }
    return "#version 330 core\n";
}

}  // namespace qm::engine::gl
