// The small scripts that go with enemy fire and enemy bodies: the physical bullet, the timed
// removal of a ragdoll and the constant spin.
#include "enemies/EnemyBullet.h"
#include "enemies/RagdollManager.h"
#include "enemies/Rotator.h"
#include "platform/physics/PhysicsTestSupport.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace vk::test {
namespace {

using Vornek::EnemyBullet;

// Checks three small components by stepping time and reading their entity: a bullet that flies
// until its mask names something just ahead or its life ends, a timed removal, and a steady spin.
// Fire() gives each bullet a known path along +x, so its position and the moment it goes can be
// worked out from its speed.
class SmallEnemyScriptsTest : public PhysicsTest {
protected:
    /// A bullet at the origin facing +x (its body without gravity, so its path is a line).
    EnemyBullet* Fire(float speed, LayerMask stopsOn) {
        Entity* go = Make("Bullet");
        go->layer = Layers::NoRayHits;
        go->transform()->SetRotation(Quat::Euler(0, 90, 0));
        go->AddComponent<SphereCollider>()->radius = 0.05f;
        Rigidbody* rb = Body(go, 3.f, false);
        // This drag is there to be overwritten: the flight test expects 0 after the bullet's first
        // frame.
        rb->drag = 2.f;
        auto* b = go->AddComponent<EnemyBullet>();
        // Speed and mask must be set before the first frame is stepped, as the launch velocity is
        // already in place after it.
        b->MuzzleVelocity = speed;
        b->layerMask = stopsOn;
        return b;
    }
};

TEST_F(SmallEnemyScriptsTest, ABulletFliesAlongItsForwardWithAPlainBody) {
    EnemyBullet* b = Fire(10.f, LayerMask(1u << Layers::Enemy));
    Rigidbody* rb = b->GetComponent<Rigidbody>();
    StepFrames(1);
    ExpectNear(b->initialVelocity, {10, 0, 0}, 1e-4f);
    ExpectNear(rb->velocity(), {10, 0, 0}, 1e-3f);
    EXPECT_FLOAT_EQ(rb->mass, 1.f);
    EXPECT_FLOAT_EQ(rb->drag, 0.f);
    EXPECT_FLOAT_EQ(rb->angularDrag, 0.f);
    ExpectNear(b->transform()->forward(), {1, 0, 0}, 1e-4f);
    StepSeconds(0.5f);
    // 10 a second for 0.5 s gives 5, and the frame stepped earlier adds about 0.17. With the drag
    // of 2 still on, it would be only a little past 3.
    EXPECT_NEAR(b->transform()->position().x, 5.f, 0.3f) << "no drag slows it";
}

TEST_F(SmallEnemyScriptsTest, ABulletGoesWhenWhatItsMaskNamesIsJustAheadOrWhenItsLifeIsOver) {
    struct Case {
        const char* what;
        int wallLayer;
        float goneBy;     // seconds
        float stillThere; // seconds, at which it must still exist
    };
    // The wall's near face is at 4 - 0.1 = 3.9, reached after about 0.39 s: at 0.3 s the bullet
    // must still fly, by 0.45 s it must be gone. Past the unmasked wall only its default life ends
    // it, between 1.9 s and 2.05 s.
    const Case cases[] = {
        {"a wall on a masked layer stops it at once", Layers::Enemy, 0.45f, 0.3f},
        {"a wall outside the mask does not", Layers::Water, 2.05f, 1.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entity* wall = Box("Wall", {4, 0, 0}, {0.2f, 4, 4});
        wall->layer = c.wallLayer;
        EnemyBullet* b = Fire(10.f, LayerMask(1u << Layers::Enemy));
        // The Ref turns empty when the entity is destroyed, while the plain pointer b would be
        // left dangling.
        Ref<Entity> bullet(b->entity());
        StepSeconds(c.stillThere);
        EXPECT_TRUE(bullet);
        StepSeconds(c.goneBy - c.stillThere);
        EXPECT_FALSE(bullet);
        Object::Destroy(wall);
        StepFrames(1);
    }
    // In the open it lasts its LifeTime.
    EnemyBullet* b = Fire(10.f, LayerMask(1u << Layers::Enemy));
    b->LifeTime = 0.5f;
    Ref<Entity> bullet(b->entity());
    StepSeconds(0.45f);
    EXPECT_TRUE(bullet);
    StepSeconds(0.1f);
    EXPECT_FALSE(bullet);
}

TEST_F(SmallEnemyScriptsTest, ARagdollIsRemovedAfterItsTimeOnlyWhenAskedTo) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroy" : "keep");
        Entity* go = Make("Ragdoll");
        auto* r = go->AddComponent<Vornek::RagdollManager>();
        r->destroy = destroy;
        r->destroyTime = 1.5f;
        Ref<Entity> ref(go);
        StepSeconds(1.4f);
        EXPECT_TRUE(ref);
        StepSeconds(0.2f);
        EXPECT_EQ(bool(ref), !destroy);
        if (ref) Object::Destroy(go);
        StepFrames(1);
    }
}

TEST_F(SmallEnemyScriptsTest, ARotatorSpinsAboutItsOwnAxesInDegreesPerSecond) {
    Entity* parent = Make("Tilted");
    // The tilted parent sets the spinner's own y apart from the world's, so a spin about the wrong
    // axis ends in another rotation. 45 degrees a second for 2 s makes the 90 below.
    parent->transform()->SetRotation(Quat::Euler(0, 0, 90));
    Entity* go = Make("Spinner", parent->transform());
    go->transform()->SetLocalRotation(Quat::Euler(30, 0, 0));
    Quat start = go->transform()->rotation();
    go->AddComponent<Vornek::Rotator>()->rotate = {0, 45, 0};
    StepSeconds(2.f);
    Quat want = start * Quat::AngleAxis(90.f, Vec3::up());  // about its own y, not the world's
    EXPECT_LT(Quat::Angle(go->transform()->rotation(), want), 0.5f);
}

}  // namespace
}  // namespace vk::test
