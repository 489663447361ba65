/*
 * Grows a running offset by frame time times power and shifts the material's texture along x by
 * its remainder under 10. Without a renderer only the counter advances.
 */
#include "game/race/MeteorShader.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <cmath>

ENGINE_REGISTER(MeteorShader);

void MeteorShader::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("myRenderer", &MeteorShader::myRenderer).Field("power", &MeteorShader::power);
}

void MeteorShader::Awake() {
    // A renderer assigned through reflection takes precedence over the object's own.
    if (!myRenderer) myRenderer = GetComponent<engine::Renderer>();
}

void MeteorShader::Update() {
    offset += engine::Time::deltaTime() * power;
    engine::Renderer* renderer = myRenderer.get();
    if (!renderer) return;
    engine::Material& own = renderer->material();
    own.mainTextureOffset.x += std::fmod(offset, 10.0f);
}
