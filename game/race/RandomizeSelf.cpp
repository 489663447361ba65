#include "game/race/RandomizeSelf.h"

#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(RandomizeSelf);

void RandomizeSelf::Reflect(engine::ClassBuilder<engine::Component>&) {}

void RandomizeSelf::Awake() {
    using engine::Random;
    engine::Transform* t = transform();
    // The draws are made in this order: position x, y, z, rotation x, y, z, scale x, y, z.
    engine::Vector3 p = t->localPosition();
    p.x += Random::Range(-0.25f, 0.25f);
    p.y += Random::Range(-0.25f, 0.25f);
    p.z += Random::Range(-0.25f, 0.25f);
    t->SetLocalPosition(p);
    const float rx = Random::Range(-9.0f, 9.0f);
    const float ry = Random::Range(-60.0f, 60.0f);
    const float rz = Random::Range(-9.0f, 9.0f);
    t->SetLocalEulerAngles({rx, ry, rz});
    engine::Vector3 s = t->localScale();
    s.x *= Random::Range(1.0f, 1.2f);
    s.y *= Random::Range(1.0f, 1.2f);
    s.z *= Random::Range(1.0f, 1.2f);
    t->SetLocalScale(s);
}
