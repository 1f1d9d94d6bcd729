#pragma once
// ParticleSystem: emits small point particles in a cone along the object's forward axis
// (sprays, muzzle sparks, currency bursts). Particles move each physics step in world space;
// with collisions on, each one tests its path with a ray, dies where it strikes a collider and
// reports OnParticleHit to both sides. The renderer draws particles() as billboards.
#include <cstdint>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Layers.h"
#include "platform/object/Math.h"

namespace vk {

class PhysicsWorld;

struct Particle {
    Vec3 position;       ///< World space.
    Vec3 velocity;       ///< Units per second.
    float age = 0.f;        ///< Seconds since emission.
    float lifetime = 1.f;   ///< Seconds it lives in all.
    float size = 1.f;       ///< Scene units across.
    Color color = Color::white();
};

class ParticleSystem : public Behaviour {
public:
    ~ParticleSystem() override;

    // Main.
    float duration = 5.f;         ///< Seconds of one emission cycle.
    bool looping = true;          ///< Start a new cycle (and burst) when one ends.
    bool playWhenActive = true;      ///< Play each time the object becomes active.
    float startLifetime = 5.f;    ///< Seconds each particle lives.
    float startSpeed = 5.f;       ///< Units per second at emission.
    float startSize = 1.f;        ///< Scene units across.
    Color startColor = Color::white();
    float gravityModifier = 0.f;  ///< Share of Physics::gravity() that pulls the particles.
    int maxParticles = 1000;      ///< Emission stops while this many are alive.
    float speedSpread = 0.f;      ///< 0..1: each particle's speed is startSpeed × (1 − spread × a random share).
    float sizeSpread = 0.f;       ///< 0..1: the same for startSize.
    float drag = 0.f;             ///< Share of its speed a particle loses per second (a puff that billows, then hangs).
    // Over each particle's life (drawn by the renderer).
    float sizeAtEnd = 1.f;        ///< Size at the end of life, as a multiple of its start size.
    Color colorAtEnd = Color::white();  ///< Multiplies the colour by the end of life (white = unchanged).
    bool glow = false;            ///< Drawn as added light (fire, sparks) instead of covering what is behind.
    // Emission.
    float rateOverTime = 10.f;    ///< Particles per second while emitting.
    int burstCount = 0;           ///< Particles emitted at once when a cycle starts (Play).
    // Shape: a cone opening along the object's forward (z) axis.
    float coneAngle = 25.f;       ///< Degrees between the axis and the cone's side (0..90).
    float shapeRadius = 0.f;      ///< Radius of the disc particles start from (units).
    // Collision.
    bool collisionEnabled = false;  ///< Particles test their path each step and die on a hit.
    LayerMask collidesWith = LayerMask::Everything();

    /// Starts emitting from the beginning of a cycle (with its burst); resumes if paused by Stop.
    void Play();
    /// Stops emitting; particles already out live on.
    void Stop();
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles at once, whether playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return cycleTime_; }
    /// Live particles (transient view: do not keep across steps).
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;

    /// Advances the particles by `dt` seconds and delivers their collision callbacks. Called by
    /// PhysicsWorld after each step's contact callbacks.
    void Simulate(float dt);

private:
    friend class PhysicsWorld;
    void EmitOne();
    float NextRandom();  // [0, 1); the system's own stream, so particles never shift gameplay dice

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.f;
    float emitCarry_ = 0.f;  // fraction of a particle owed by the emission rate
    std::uint64_t rng_ = 0;
    PhysicsWorld* world_ = nullptr;  // set while registered for stepping
};

}  // namespace vk
