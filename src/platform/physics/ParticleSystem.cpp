// ParticleSystem: emission, motion and collision of point particles, stepped by PhysicsWorld
// after each physics step's contact callbacks.
#include "platform/physics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Entity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/Reflection.h"

namespace vk {

ParticleSystem::~ParticleSystem() {
    if (world_) world_->Remove(*this);
}

void ParticleSystem::OnEnable() {
    PhysicsWorld::Get().Add(*this);
    if (playWhenActive) Play();
}

void ParticleSystem::OnDisable() {
    // An inactive effect shows nothing when it comes back.
    Stop();
    Clear();
    if (world_) world_->Remove(*this);
}

void ParticleSystem::Play() {
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    cycleTime_ = 0.f;
    emitCarry_ = 0.f;
    Emit(burstCount);
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

float ParticleSystem::NextRandom() {
    // splitmix64, seeded from the instance id so runs repeat exactly.
    if (rng_ == 0) rng_ = GetInstanceID() * 0x9E3779B97F4A7C15ull + 1;
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1ull << 24);
}

void ParticleSystem::EmitOne() {
    const Transform* t = transform();
    // Directions spread evenly over the cone's cap around the local forward axis.
    float cosMax = std::cos(math::Clamp(coneAngle, 0.f, 90.f) * math::DegToRad);
    float cz = 1.f - NextRandom() * (1.f - cosMax);
    float sz = std::sqrt(std::max(0.f, 1.f - cz * cz));
    float phi = 2.f * math::PI * NextRandom();
    Vec3 localDir{sz * std::cos(phi), sz * std::sin(phi), cz};
    float r = shapeRadius * std::sqrt(NextRandom());
    float psi = 2.f * math::PI * NextRandom();
    Vec3 localPos{r * std::cos(psi), r * std::sin(psi), 0.f};
    Quat rot = t->rotation();
    Particle p;
    p.position = t->position() + rot * localPos;
    // Spreads draw from the stream only when set, so older effects keep their exact particles.
    float speed = speedSpread > 0.f ? startSpeed * (1.f - math::Clamp01(speedSpread) * NextRandom()) : startSpeed;
    p.velocity = rot * localDir * speed;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = sizeSpread > 0.f ? startSize * (1.f - math::Clamp01(sizeSpread) * NextRandom()) : startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    PhysicsWorld* world = world_;
    if (!world || dt <= 0.f) return;

    if (playing_ && emitting_) {
        cycleTime_ += dt;
        emitCarry_ += std::max(rateOverTime, 0.f) * dt;
        int due = int(emitCarry_);
        emitCarry_ -= float(due);
        Emit(due);
        if (cycleTime_ >= duration) {
            if (looping && duration > 0.f) {
                cycleTime_ = std::fmod(cycleTime_, duration);
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }

    // Move; a particle whose path this step crosses a collider dies there.
    std::vector<Ref<Collider>> struck;
    Vec3 pull = world->gravity() * gravityModifier;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += pull * dt;
        if (drag > 0.f) p.velocity *= std::max(0.f, 1.f - drag * dt);
        Vec3 step = p.velocity * dt;
        float length = step.length();
        if (collisionEnabled && length > 1e-6f) {
            RayHit hit;
            if (world->Raycast(p.position, step / length, length, collidesWith, false, &hit)) {
                struck.push_back(hit.collider);
                continue;
            }
        }
        p.position += step;
        particles_[kept++] = p;
    }
    particles_.resize(kept);
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;

    // Report each hit to this system's object (naming what was struck) and to the struck
    // object and its body's object (naming this system's object).
    Ref<ParticleSystem> self(this);
    for (auto& ref : struck) {
        Collider* c = ref.get();
        if (!c || !self) continue;
        Entity* mine = entity();
        Entity* target = c->entity();
        world->ForEachReceiver(mine, [&](Behaviour* b) { b->OnParticleHit(target); });
        if (!self || !ref) continue;
        world->ForEachReceiver(target, [&](Behaviour* b) { b->OnParticleHit(mine); });
        if (!self || !ref) continue;
        if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->entity() != target)
            world->ForEachReceiver(rb->entity(), [&](Behaviour* b) { b->OnParticleHit(mine); });
    }
}

VORNEK_REFLECT(ParticleSystem, FIELD(duration), FIELD(looping), FIELD(playWhenActive), FIELD(startLifetime), FIELD(startSpeed),
               FIELD(startSize), FIELD(startColor), FIELD(gravityModifier), FIELD(maxParticles), FIELD(speedSpread),
               FIELD(sizeSpread), FIELD(drag), FIELD(sizeAtEnd), FIELD(colorAtEnd), FIELD(glow), FIELD(rateOverTime),
               FIELD(burstCount), FIELD(coneAngle), FIELD(shapeRadius), FIELD(collisionEnabled), FIELD(collidesWith), METHOD(Play), METHOD(Stop),
               METHOD(Clear), METHOD(Emit));

}  // namespace vk
