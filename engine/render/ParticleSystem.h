#pragma once

#include "engine/core/Random.h"
#include "engine/render/Geometry.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine {

// `count` particles at once, `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    static void Reflect(ClassBuilder<ParticleBurst>& b);
};

enum class ParticleShape { Circle, Square, Spark, Glow };

// Simple emitter in the XY plane: particles leave the object within `spread` degrees around `direction`
// (degrees from +x, turned with the object), at a rate per second and in bursts, live between the two
// lifetimes, fly at a speed between the two speeds under a share of gravity, and change from their start
// colour and size to `endColor` and `endSize` (a factor) over their life. Each system draws from its own
// generator, so effects never disturb the game's random sequence.
class ParticleSystem : public Renderer {
    ENGINE_CLASS(ParticleSystem, Renderer)

public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    Vector2 startLifetime{1.0f, 1.0f}; // min, max seconds
    Vector2 startSpeed{1.0f, 2.0f};
    Vector2 startSize{0.1f, 0.2f}; // diameter, world units
    Color startColor = Color::white;
    Color startColor2 = Color::white; // each particle starts between the two colours
    Color endColor{1, 1, 1, 0};
    float endSize = 1.0f;
    float gravityModifier = 0.0f;
    float drag = 0.0f; // share of speed lost per second
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    float shapeRadius = 0.0f; // particles start within this distance of the object
    float direction = 90.0f;
    float spread = 30.0f;
    int maxParticles = 1000; // at most kMaxParticles
    static constexpr int kMaxParticles = 100000;
    bool worldSpace = true; // particles stay where they were emitted when the object moves
    ParticleShape particleShape = ParticleShape::Circle;
    bool autoRandomSeed = true;
    int randomSeed = 0;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;
        Color color;
    };

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    // Advances the system by dt seconds (Update does this with the frame's scaled time).
    void Simulate(float dt);

    bool isPlaying() const { return playing_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isEmitting() const { return playing_ && (loop || time_ < duration); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    Bounds bounds() const override;
    void Draw(DrawContext& ctx) override;

    static void Reflect(ClassBuilder<Component>& b);

private:
    // The forms called by name (messages, timed calls): the whole subtree.
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void Spawn();
    void Seed();
    std::vector<ParticleSystem*> Family(bool withChildren);

    std::vector<Particle> particles_;
    RandomStream random_;
    bool seeded_ = false;
    bool playing_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    Geometry geometry_;
};

} // namespace engine
