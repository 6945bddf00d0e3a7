#pragma once

namespace qm::engine {

// What a quality level (Application::QualityLevel, 0..5; the game uses 3..5) costs the renderer.
struct RenderQuality {
    // 3D scene resolution relative to the window (the UI is always drawn at full size).
    float renderScale = 1.0f;
    // Multisample anti-aliasing samples; 1 for none.
    int msaaSamples = 1;
    // Anisotropic texture filtering samples; 1 for none.
    int anisotropy = 1;
    // Directional shadow map side in texels; 0 for no shadows.
    int shadowMapSize = 0;
    // Metres around the view that receive shadows.
    float shadowDistance = 40.0f;
    // Fraction of each particle system's own maximum that may be alive, and a cap over all systems.
    float particleFraction = 1.0f;
    int particleBudget = 4000;
    // Point and spot lights that reach one draw.
    int lightsPerDraw = 4;
    // Props whose radius covers fewer pixels of the picture's height than this are left out.
    float minPixelRadius = 0.5f;
    // Props smaller than `smallPropRadius` metres are left out beyond `drawDistance` metres.
    float smallPropRadius = 1.5f;
    float drawDistance = 1000.0f;
};

// Levels below 3 fall back to the cheapest settings, above 5 to the richest.
RenderQuality QualityForLevel(int level);

}  // namespace qm::engine
