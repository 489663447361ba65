/*
 * Adds up a scaled angle each frame and hands its sine and cosine to the portal material, taking
 * the renderer's own copy when none was assigned.
 */
#include "game/race/Portal.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <cmath>

ENGINE_REGISTER(Portal);

void Portal::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("timeScale", &Portal::timeScale).Field("portalMaterial", &Portal::portalMaterial);
}

void Portal::Awake() {
    if (portalMaterial) return;
    if (auto* renderer = GetComponent<engine::Renderer>()) {
        renderer->material(); // its own copy, so other portals keep their turn
        portalMaterial = renderer->sharedMaterial;
    }
}

void Portal::Update() {
    const float dt = engine::Time::deltaTime();
    time += dt;
    // Summed frame by frame, so a changed timeScale alters the speed without a jump. The sum is an
    // angle in radians: 1.5 seconds at scale 2 reach 3.
    cachedTime += dt * timeScale;
    if (!portalMaterial) return;
    portalMaterial->SetFloat("_RotateSin", std::sin(cachedTime));
    portalMaterial->SetFloat("_RotateCos", std::cos(cachedTime));
}

void Portal::OnDestroy() {
    if (!portalMaterial) return;
    // Sine 0 and cosine 1 are angle zero. An assigned material can outlive the portal and would
    // keep its last turn.
    portalMaterial->SetFloat("_RotateSin", 0.0f);
    portalMaterial->SetFloat("_RotateCos", 1.0f);
}
