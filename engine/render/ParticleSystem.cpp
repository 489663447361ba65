/*
 * Emits, moves and draws short-lived particles. Update hands the frame's time to Simulate, which
 * first ages, moves and removes the living particles and then, while the system plays, adds new
 * ones through Emit and Spawn. Play resets the clock and sends the bursts due at time 0; later
 * bursts and the steady stream come from Simulate. Spawn stores positions in world or local space
 * by worldSpace, and bounds and Draw must make the same choice when they read them back.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/render/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM_NAMES(engine::ParticleShape, {engine::ParticleShape::Circle, "Circle"},
                  {engine::ParticleShape::Square, "Square"}, {engine::ParticleShape::Spark, "Spark"},
                  {engine::ParticleShape::Glow, "Glow"});

namespace engine {

ENGINE_REGISTER(ParticleSystem);

void ParticleBurst::Reflect(ClassBuilder<ParticleBurst>& b) {
    b.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleSystem::Reflect(ClassBuilder<Component>& b) {
    b.Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("direction", &ParticleSystem::direction)
        .Field("spread", &ParticleSystem::spread)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("particleShape", &ParticleSystem::particleShape)
        .Field("autoRandomSeed", &ParticleSystem::autoRandomSeed)
        .Field("randomSeed", &ParticleSystem::randomSeed);
    b.Method("Play", &ParticleSystem::PlayAll).Method("Stop", &ParticleSystem::StopAll);
}

// Does its work once, until Play clears seeded_ for a fixed seed. The repeated calls from Emit
// therefore continue the random sequence instead of restarting it.
void ParticleSystem::Seed() {
    if (seeded_) return;
    seeded_ = true;
    // The product is cut to 32 bits. As the multiplier is odd, IDs that differ in their low 32
    // bits get different seeds: 1 gives 2654435761 and 2 gives 1013904226.
    uint32_t seed =
        autoRandomSeed ? static_cast<uint32_t>(GetInstanceID() * 2654435761ull) : static_cast<uint32_t>(randomSeed);
    random_.InitState(seed);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

// A system that is already playing is skipped and keeps its clock, while stopped ones in the same
// subtree still start. Particles left from an earlier run stay alive.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (ps->playing_) continue;
        // A fixed seed replays the same effect each time it is started.
        if (!ps->autoRandomSeed) ps->seeded_ = false;
        ps->Seed();
        ps->playing_ = true;
        ps->time_ = 0.0f;
        // Drops the fraction of a particle left over from the previous run.
        ps->emitDebt_ = 0.0f;
        // Bursts at time 0 go out at once, so a burst seen in the frame it was started is complete.
        for (const ParticleBurst& b : ps->bursts)
            if (b.time <= 0.0f) ps->Emit(b.count);
    }
}

// Without `clear` the living particles stay, and Simulate goes on ageing them until they expire.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->playing_ = false;
        if (clear) ps->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->particles_.clear();
}

// Works on a stopped system too, and a count of zero or less adds nothing. Particles over the
// limit are dropped, not queued: with 995 alive and a limit of 1000, Emit(10) adds 5.
void ParticleSystem::Emit(int count) {
    Seed();
    const int limit = std::clamp(maxParticles, 0, kMaxParticles);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < limit; ++i) Spawn();
}

// The order of the random draws is part of the effect: moving or adding one changes what a fixed
// seed produces.
void ParticleSystem::Spawn() {
    Particle p;
    // `spread` is the full width of the fan, half on each side: direction 90 and spread 30 give
    // angles from 75 to 105 degrees.
    const float angle = (direction + random_.Range(-0.5f, 0.5f) * spread) * Mathf::Deg2Rad;
    const Vector2 offset = random_.insideUnitCircle() * shapeRadius;
    const float speed = random_.Range(startSpeed.x, startSpeed.y);
    Vector3 localPos{offset.x, offset.y, 0};
    Vector3 localVel{std::cos(angle) * speed, std::sin(angle) * speed, 0};
    // World particles are converted once, at birth. Local ones keep these raw values and get the
    // object's matrix each time they are drawn or measured.
    if (worldSpace) {
        p.position = transform()->TransformPoint(localPos);
        p.velocity = transform()->TransformDirection(localVel);
    } else {
        p.position = localPos;
        p.velocity = localVel;
    }
    // The lower bound keeps the lifetime above zero, because Draw divides by it.
    p.lifetime = std::max(random_.Range(startLifetime.x, startLifetime.y), 1e-3f);
    p.size = random_.Range(startSize.x, startSize.y);
    p.color = Color::Lerp(startColor, startColor2, random_.value());
    particles_.push_back(p);
}

void ParticleSystem::Awake() {
    // Starts this system alone, so each child follows its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    // Age and move.
    const float g = -9.81f * gravityModifier;
    // With drag 2 and a step of 0.1 s, 0.8 of the velocity remains. The floor at 0 stops a long
    // step from reversing the motion.
    const float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += g * dt;
        p.velocity = p.velocity * keep;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, so their places under the limit are free in this same
    // step. The survivors keep their order, which is also the drawing order.
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!playing_) return;

    // A step covers the times after `before` up to and including time_, so a burst on the border
    // between two steps fires in just one of them.
    const float before = time_;
    time_ += dt;
    const float cycle = std::max(duration, 1e-3f);
    // Bursts whose time was passed in this step, in every cycle crossed.
    for (const ParticleBurst& b : bursts) {
        if (b.time <= 0.0f) {
            // Due at each cycle start after the first (the first went out in Play).
            if (!loop) continue;
            // The first start tried is the one after `before`. With a cycle of 5, a step from 4.9
            // to 5.1 finds start 5 and emits once; a step from 0 also begins at 5, so Play's burst
            // is not repeated.
            for (float start = std::floor(before / cycle + 1.0f) * cycle; start <= time_; start += cycle) Emit(b.count);
            continue;
        }
        if (loop) {
            // Begins in the cycle that holds `before`, and the test below skips a time already
            // passed. With a cycle of 5 and a burst at 2, a step from 6.9 to 7.1 tries t = 7 and
            // emits.
            for (float t = std::floor(before / cycle) * cycle + b.time; t <= time_; t += cycle)
                if (t > before) Emit(b.count);
        } else if (b.time > before && b.time <= time_ && b.time <= duration) {
            Emit(b.count);
        }
    }
    // Continuous emission, while the system emits.
    float emitEnd = loop ? time_ : std::min(time_, duration);
    if (emitEnd > before && rateOverTime > 0.0f) {
        // Carries the fraction between steps, so the rate holds at any frame length. At 10 per
        // second a step of 0.25 s owes 2.5: two go out and 0.5 stays, and the next such step sends
        // three.
        emitDebt_ += (emitEnd - before) * rateOverTime;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        Emit(n);
    }
    // A one-shot system counts as playing until its last particle has expired, not just until its
    // duration is over.
    if (!loop && time_ >= duration && particles_.empty()) playing_ = false;
}

Bounds ParticleSystem::bounds() const {
    const Matrix4x4 toWorld = worldSpace ? Matrix4x4::identity : transform()->localToWorldMatrix();
    if (particles_.empty()) return Bounds(transform()->position(), Vector3::zero);
    Bounds b(toWorld.MultiplyPoint3x4(particles_[0].position), Vector3::zero);
    float biggest = 0.0f;
    for (const Particle& p : particles_) {
        b.Encapsulate(toWorld.MultiplyPoint3x4(p.position));
        // The size factor runs in a straight line from 1 to endSize, so the larger of the two
        // covers the whole life.
        biggest = std::max(biggest, p.size * std::max(1.0f, endSize));
    }
    // The box so far holds only the centres; this adds room for the particles' size.
    b.Expand(Vector3(biggest * 2, biggest * 2, biggest * 2));
    return b;
}

void ParticleSystem::Draw(DrawContext& ctx) {
    if (particles_.empty()) return;
    geometry_.Clear();
    const Matrix4x4 toWorld = worldSpace ? Matrix4x4::identity : transform()->localToWorldMatrix();
    std::vector<Vector2> outline;
    for (const Particle& p : particles_) {
        const float t = Mathf::Clamp01(p.age / p.lifetime);
        // `size` is a diameter, hence the half. Size 0.2 with endSize 3 gives a radius of 0.2 at
        // half life.
        const float radius = 0.5f * p.size * Mathf::LerpUnclamped(1.0f, endSize, t);
        if (!(radius > 0.0f)) continue;
        // endColor multiplies the particle's own colour, so a white endColor with alpha 0 fades it
        // out without changing its hue.
        Color c = Color::LerpUnclamped(p.color, p.color * endColor, t);
        c.a = Mathf::LerpUnclamped(p.color.a, endColor.a * p.color.a, t);
        if (c.a <= 0.0f) continue;
        const Vector3 at = p.position;
        // The radius in pixels, used to pick how many segments a round shape needs at its
        // distance.
        const float px = radius * ctx.PixelsPerUnit(ctx.ViewDepth(toWorld.MultiplyPoint3x4(at)));
        const Vector2 centre{at.x, at.y};
        const int base = geometry_.vertexCount();
        switch (particleShape) {
        case ParticleShape::Square: {
            ShapeBuilder::RectOutline(outline, Rect(centre.x - radius, centre.y - radius, radius * 2, radius * 2));
            ShapeBuilder::Fill(geometry_, outline, ShapeFill{c});
            break;
        }
        case ParticleShape::Spark: {
            Vector2 v{p.velocity.x, p.velocity.y};
            float speed = v.magnitude();
            // A particle almost at rest has no usable direction, so the streak falls back to +x.
            Vector2 d = speed > 1e-4f ? v / speed : Vector2(1, 0);
            // The streak grows with speed and lies mostly behind the particle: radius 0.1 at speed
            // 2 gives 0.18 behind and 0.054 ahead.
            float len = radius + speed * 0.04f;
            Vector2 pts[2] = {centre - d * len, centre + d * len * 0.3f};
            ShapeBuilder::Stroke(geometry_, pts, false, radius, c, true, 4);
            break;
        }
        case ParticleShape::Glow: {
            int segs = std::clamp(ShapeBuilder::SegmentsFor(px), 8, 24);
            // A fan from a coloured centre to a transparent rim. The centre is the vertex at
            // `base`, so the rim starts at base + 1, and the modulo joins the last rim vertex to
            // the first.
            const int centreIndex = geometry_.Add(Vector3(centre.x, centre.y, at.z), c);
            for (int s = 0; s < segs; ++s) {
                float a = 2.0f * Mathf::PI * s / segs;
                geometry_.Add(Vector3(centre.x + std::cos(a) * radius, centre.y + std::sin(a) * radius, at.z),
                              c.WithAlpha(0.0f));
            }
            for (int s = 0; s < segs; ++s) geometry_.Triangle(centreIndex, base + 1 + s, base + 1 + (s + 1) % segs);
            break;
        }
        case ParticleShape::Circle: {
            ShapeBuilder::EllipseOutline(outline, centre, {radius, radius},
                                         std::clamp(ShapeBuilder::SegmentsFor(px), 8, 32));
            ShapeBuilder::Fill(geometry_, outline, ShapeFill{c});
            break;
        }
        }
        // The outlines are two-dimensional, so the depth is written afterwards to the vertices
        // this particle added.
        if (at.z != 0.0f)
            for (int i = base; i < geometry_.vertexCount(); ++i) geometry_.positions[i].z = at.z;
    }
    ctx.Emit(geometry_, toWorld, ColorsFor(ctx));
}

} // namespace engine
