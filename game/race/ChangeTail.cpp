/*
 * Advances a clock every frame, turns it into an index into the texture sheet and puts that
 * texture on the trail's material.
 */
#include "game/race/ChangeTail.h"

#include "engine/core/Numbers.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Textures.h"
#include "engine/render/TrailRenderer.h"

#include <cmath>

ENGINE_REGISTER(ChangeTail);

void ChangeTail::Reflect(engine::ClassBuilder<engine::Component>& b) {
    b.Field("trail", &ChangeTail::trail)
        .Field("textureSheet", &ChangeTail::textureSheet)
        .Field("frameRate", &ChangeTail::frameRate);
}

int ChangeTail::FrameAt(float time, int frameRate, int frames) {
    if (frames <= 0) return -1;
    // Dropping the whole seconds restarts the sheet even in mid-run. At 2.5 s, rate 24 and 10
    // frames: 0.5 × 24 = 12, and 12 % 10 shows frame 2.
    const float fraction = time - std::trunc(time);
    const int i = engine::TruncToInt(fraction * static_cast<float>(frameRate)) % frames;
    return i < 0 ? i + frames : i;
}

void ChangeTail::Awake() {
    if (!trail) trail = GetComponent<engine::TrailRenderer>();
}

void ChangeTail::Update() {
    time += engine::Time::deltaTime();
    engine::TrailRenderer* ribbon = trail.get();
    const int i = FrameAt(time, frameRate, static_cast<int>(textureSheet.size()));
    // An empty sheet gives -1 and stops here, before the indexing.
    if (!ribbon || i < 0) return;
    ribbon->material().mainTexture = textureSheet[i];
}
