// Particle systems: emission, lifetime, play/stop, and hits reported to both sides.
#include "PhysicsTestSupport.h"

namespace vk::test {
namespace {

// Sprays particles from one nozzle and checks their count, motion and the hits they report.
// Nozzle() gives a silent system, so a test decides what comes out, either with Emit() or by
// setting a rate and calling Play(). Time then advances with StepSeconds(), and the results are
// read from the particle list or from EventLog behaviours on the spray and its targets. The
// activation test builds its system by hand, because Nozzle() stops the automatic start it needs.
class PhysicsParticleSystemTest : public PhysicsTest {
protected:
    // A nozzle at the origin spraying along +z, with nothing emitted on its own.
    ParticleSystem* Nozzle(Entity** out = nullptr) {
        Entity* go = Make("Spray");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playWhenActive = false;
        ps->Stop();  // it woke playing, before the field was set
        // With no rate and a closed cone, particles come only from Emit() and fly straight along
        // +z. Speed 10 for 2 seconds gives them 20 units of reach, more than the distance to the
        // targets used here.
        ps->rateOverTime = 0.f;
        ps->coneAngle = 0.f;
        ps->startSpeed = 10.f;
        ps->startLifetime = 2.f;
        if (out) *out = go;
        return ps;
    }
};

TEST_F(PhysicsParticleSystemTest, ParticlesReportTheObjectTheyHitToBothSides) {
    Entity* spray = nullptr;
    ParticleSystem* ps = Nozzle(&spray);
    ps->collisionEnabled = true;
    // The spray carries a log of its own because a hit is told to both objects, each receiving the
    // other.
    EventLog* sprayLog = Log(spray);
    Entity* enemy = Box("Enemy", {0, 0, 5}, {2, 2, 1});
    enemy->layer = Layers::Enemy;
    EventLog* enemyLog = Log(enemy);
    Entity* bystander = Box("Bystander", {10, 0, 5});
    EventLog* bystanderLog = Log(bystander);

    ps->Emit(3);
    StepSeconds(1.f);  // 4.5 units to go at 10 per second
    EXPECT_EQ(sprayLog->events, (std::vector<std::string>{"P Enemy", "P Enemy", "P Enemy"})) << "one report per particle";
    EXPECT_EQ(enemyLog->events, (std::vector<std::string>{"P Spray", "P Spray", "P Spray"}));
    EXPECT_TRUE(bystanderLog->events.empty());
    // The lifetime is 2 s and only 1 s has passed, so an empty system means that the hits removed
    // the particles, not age.
    EXPECT_EQ(ps->particleCount(), 0) << "particles die where they hit";
}

TEST_F(PhysicsParticleSystemTest, CollisionLayersAndTheSwitchDecideWhatStopsThem) {
    struct Case {
        const char* name;
        bool enabled;
        LayerMask mask;
        bool hits;
    };
    const Case cases[] = {
        {"collisions on", true, LayerMask::Everything(), true},
        {"collisions off", false, LayerMask::Everything(), false},
        {"wall's layer left out", true, LayerMask(~(1u << Layers::Water)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* spray = nullptr;
        ParticleSystem* ps = Nozzle(&spray);
        ps->collisionEnabled = c.enabled;
        ps->collidesWith = c.mask;
        Entity* wall = Box("Wall", {0, 0, 3}, {4, 4, 0.2f});
        wall->layer = Layers::Water;
        EventLog* wallLog = Log(wall);
        ps->Emit(1);
        // The wall's front is at z = 2.9, reached after 0.29 s. A particle that is not stopped is
        // near z = 6 by now and still alive, which is what the checks below rely on.
        StepSeconds(0.6f);
        EXPECT_EQ(wallLog->events.size(), c.hits ? 1u : 0u);
        EXPECT_EQ(ps->particleCount(), c.hits ? 0 : 1);
        if (!c.hits) {
            EXPECT_GT(ps->particles()[0].position.z, 4.f) << "passed through";
        }
        // Spray and wall go at once, since the next case puts its own in the same places.
        Object::DestroyAtOnce(spray);
        Object::DestroyAtOnce(wall);
    }
}

// The collider sits on a child and the body on its parent. Both targets hear of the spray, while
// the spray gets a single report, naming the child that was struck.
TEST_F(PhysicsParticleSystemTest, HitOnABodysPartReachesTheBodysObjectToo) {
    Entity* spray = nullptr;
    ParticleSystem* ps = Nozzle(&spray);
    ps->collisionEnabled = true;
    Entity* enemy = Make("ShipEnemy");
    enemy->transform()->SetPosition({0, 0, 4});
    Body(enemy, 1.f, false)->kinematic = true;
    EventLog* enemyLog = Log(enemy);
    Entity* zone = Box("HitZone", {0, 0, 4}, Vec3::one(), enemy->transform());
    EventLog* zoneLog = Log(zone);
    EventLog* sprayLog = Log(spray);
    ps->Emit(1);
    StepSeconds(0.6f);
    EXPECT_EQ(sprayLog->events, (std::vector<std::string>{"P HitZone"}));
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"P Spray"}));
    EXPECT_EQ(enemyLog->events, (std::vector<std::string>{"P Spray"}));
}

TEST_F(PhysicsParticleSystemTest, EmissionLifetimeAndMotion) {
    ParticleSystem* ps = Nozzle();
    ps->rateOverTime = 20.f;
    ps->burstCount = 5;
    ps->startLifetime = 0.5f;
    ps->gravityModifier = 1.f;
    ps->startSize = 0.3f;
    ps->startColor = Color::red();
    // The rate and burst are set before Play(), because the burst leaves during that call and is
    // counted before any time passes.
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5) << "the burst comes out at once";
    StepSeconds(0.3f);
    // 5 from the burst + 20/s for 0.3 s, none old enough to die yet.
    EXPECT_NEAR(ps->particleCount(), 11, 1);
    // Nothing has died after 0.3 s, and this particle has travelled about 10 × 0.3 = 3 units along
    // z. With gravity near 9.8 it falls at about 2.9, so both bounds leave a margin.
    const Particle& p = ps->particles()[0];
    EXPECT_LT(p.velocity.y, -2.f) << "gravity modifier 1 pulls at full gravity";
    EXPECT_GT(p.position.z, 2.f);
    EXPECT_EQ(p.size, 0.3f);
    EXPECT_EQ(p.color, Color::red());
    StepSeconds(1.f);
    // Steady state: 20/s living 0.5 s.
    EXPECT_NEAR(ps->particleCount(), 10, 2);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Stop() ends emission but leaves live particles alone. The wait of 0.6 s outlasts the 0.5 s
    // lifetime, so even the newest one is gone.
    StepSeconds(0.6f);
    EXPECT_EQ(ps->particleCount(), 0) << "no new ones after Stop; the old ones die";
}

TEST_F(PhysicsParticleSystemTest, ConeSpreadsDirectionsWithinItsAngle) {
    ParticleSystem* ps = Nozzle();
    ps->coneAngle = 30.f;
    ps->Emit(200);
    // Two-sided check: no direction may pass 30 degrees, and the widest of 200 must pass 25, so a
    // cone that hardly opens fails too. The particles are read before any step, with their
    // velocities as emitted.
    float widest = 0.f;
    for (const Particle& p : ps->particles()) widest = std::max(widest, Vec3::Angle(p.velocity, Vec3::forward()));
    EXPECT_LE(widest, 30.001f);
    EXPECT_GT(widest, 25.f);
    EXPECT_NEAR(ps->particles()[0].velocity.length(), 10.f, 1e-4f);
}

TEST_F(PhysicsParticleSystemTest, SpreadsVaryEachParticleWithinTheirShareAndDragSlowsThem) {
    ParticleSystem* ps = Nozzle();
    ps->startSize = 2.f;
    ps->speedSpread = 0.5f;
    ps->sizeSpread = 0.25f;
    ps->Emit(200);
    // Each extreme starts at the wrong end, so the loop has to pull it in. With no particles at
    // all, slowest would stay 10 and fail the 5.5 bound.
    float slowest = 10.f, fastest = 0.f, smallest = 2.f, largest = 0.f;
    for (const Particle& p : ps->particles()) {
        slowest = std::min(slowest, p.velocity.length());
        fastest = std::max(fastest, p.velocity.length());
        smallest = std::min(smallest, p.size);
        largest = std::max(largest, p.size);
    }
    EXPECT_GE(slowest, 5.f - 1e-4f);
    EXPECT_LT(slowest, 5.5f) << "speeds reach down toward startSpeed × (1 − spread)";
    EXPECT_LE(fastest, 10.f + 1e-4f);
    EXPECT_GT(fastest, 9.5f);
    // Size 2 with a spread of 0.25 may shrink to 2 × 0.75 = 1.5 but not grow past 2.
    EXPECT_GE(smallest, 1.5f - 1e-4f);
    EXPECT_LT(smallest, 1.6f);
    EXPECT_LE(largest, 2.f + 1e-4f);

    ParticleSystem* dragged = Nozzle();
    dragged->drag = 2.f;
    dragged->Emit(1);
    StepSeconds(0.5f);
    // Loses about 2 × dt of its speed each step: 10 × (1 − 0.04)^25 ≈ 3.6 after half a second.
    EXPECT_NEAR(dragged->particles()[0].velocity.length(), 3.6f, 0.3f);
}

TEST_F(PhysicsParticleSystemTest, ANonLoopingSystemStopsAfterItsDuration) {
    ParticleSystem* ps = Nozzle();
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 10.f;
    ps->startLifetime = 0.2f;
    ps->Play();
    // At 0.4 s the 0.5 s duration is still running. The next check comes at 0.9 s, after the last
    // possible particle has died at about 0.5 + 0.2 = 0.7 s.
    StepSeconds(0.4f);
    EXPECT_TRUE(ps->isPlaying());
    StepSeconds(0.5f);
    EXPECT_FALSE(ps->isPlaying()) << "emission over and every particle gone";
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(PhysicsParticleSystemTest, PlaysOnActivationAndClearsOnDeactivation) {
    Entity* go = Make("Spray");
    // Deactivated before the component is added, so the system cannot start playing until the
    // object is switched on.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50.f;
    StepSeconds(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);
    go->SetActive(true);  // the spray button
    StepSeconds(0.2f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 5);
    go->SetActive(false);
    // No time passes between the deactivation and this check, so the particles must be cleared by
    // SetActive itself.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

}  // namespace
}  // namespace vk::test
