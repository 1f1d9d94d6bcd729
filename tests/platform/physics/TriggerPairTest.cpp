// Trigger pairs are told apart from touching without working out how deep they overlap: the
// cheap answer must give every enter and exit on the same step as the full solver (GJK and
// EPA asked afresh each step), for each kind of shape a trigger meets, deep, grazing within
// the stay gap, and apart.
#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"

namespace vk::test {
namespace {

enum class Probe { Sphere, Box, Capsule, BigSphere, BigBox };
// A late compound comes into the world after the probe, so the pair holds it second.
enum class Target { Box, Sphere, Capsule, Cylinder, Hull, Compound, LateCompound };
enum class Path { Through, Graze };

struct Case {
    Probe probe;
    Target target;
    Path path;
    bool cheap;  // whether the pair leaves Bullet's special algorithms to ours
};

class TriggerPairTest : public PhysicsTest {
protected:
    // Lowest point of the probe below its centre, highest of the target above its centre.
    static float ProbeBelow(Probe p) { return p == Probe::Capsule ? 0.15f : p == Probe::Sphere || p == Probe::Box ? 0.25f : 2.5f; }
    static float TargetAbove(Target) { return 0.5f; }

    Entity* MakeProbe(Probe p) {
        Entity* go = Make("Probe");
        switch (p) {
            case Probe::Sphere: go->AddComponent<SphereCollider>()->radius = 0.25f; break;
            case Probe::BigSphere: go->AddComponent<SphereCollider>()->radius = 2.5f; break;
            case Probe::Box: go->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f}; break;
            case Probe::BigBox: go->AddComponent<BoxCollider>()->size = {5.f, 5.f, 5.f}; break;
            case Probe::Capsule: {
                auto* c = go->AddComponent<CapsuleCollider>();
                c->radius = 0.15f;
                c->height = 0.6f;
                c->direction = 2;
                break;
            }
        }
        go->GetComponent<Collider>()->isTrigger = true;
        // Like an enemy's detector: a trigger riding a kinematic body that a script moves.
        Body(go, 1.f, false)->kinematic = true;
        return go;
    }

    Entity* MakeTarget(Target t) {
        Entity* go = Make("Target");
        switch (t) {
            case Target::Box: go->AddComponent<BoxCollider>(); break;
            case Target::Sphere: go->AddComponent<SphereCollider>(); break;
            case Target::Capsule: {
                auto* c = go->AddComponent<CapsuleCollider>();
                c->radius = 0.3f;
                c->height = 1.f;
                break;
            }
            case Target::Cylinder:
            case Target::Hull: {
                // A cylinder 1 tall and 1 across; an uneven ball becomes a hull of points.
                go->transform()->SetLocalScale(t == Target::Cylinder ? Vec3{1.f, 0.5f, 1.f} : Vec3{1.4f, 1.f, 0.8f});
                go->AddComponent<MeshCollider>()->mesh = t == Target::Cylinder ? "cylinder" : "sphere";
                break;
            }
            case Target::Compound:
            case Target::LateCompound: {
                // Two solid parts of one body on their own objects, a narrow slot between.
                Body(go, 1.f, false)->kinematic = true;
                Box("PartA", {-0.6f, 0, 0}, Vec3::one(), go->transform())->transform()->SetLocalPosition({-0.6f, 0, 0});
                Box("PartB", {0.6f, 0, 0}, Vec3::one(), go->transform())->transform()->SetLocalPosition({0.6f, 0, 0});
                break;
            }
        }
        return go;
    }

    // Moves the probe along x through or just over the target, one small move a step, and
    // writes down the step of every trigger event. Each run has a place of its own, far from
    // the others, so one world serves them all.
    std::vector<std::string> Run(const Case& c, bool exact) {
        physics().SetExactTriggerPairs(exact);
        float z = 20.f * float(runs++);
        bool late = c.target == Target::LateCompound;
        Entity* probe = nullptr;
        if (late) {
            probe = MakeProbe(c.probe);
            StepPhysics(1);  // the probe settles into the world before the target comes
        }
        MakeTarget(c.target)->transform()->SetPosition({0, 0, z});
        if (!late) probe = MakeProbe(c.probe);
        EventLog* log = Log(probe);
        // The graze touches by 4 mm over the target's top and rises 1.2 mm a step from there:
        // a few steps touching, a few within the stay gap, then apart.
        // A compound is grazed over its second part. Big probes go further to come out again.
        float touch = TargetAbove(c.target) + ProbeBelow(c.probe) - 0.004f;
        bool compound = c.target == Target::Compound || c.target == Target::LateCompound;
        float over = c.path == Path::Graze && compound ? 0.6f : 0.f;
        float reach = 1.5f + ProbeBelow(c.probe);
        std::vector<std::string> timeline;
        for (int i = 0; 0.02f * float(i) <= 2.f * reach; ++i) {
            // (A few thousandths off the round figures, so no step lands on a border exactly.)
            float x = -reach - 0.0037f + 0.02f * float(i);
            float y = c.path == Path::Through ? 0.f : touch + 0.06f * std::fabs(x - over);
            probe->transform()->SetPosition({x, y, z + 0.013f});
            std::size_t before = log->events.size();
            StepPhysics(1);
            for (std::size_t e = before; e < log->events.size(); ++e) timeline.push_back(std::to_string(i) + " " + log->events[e]);
        }
        return timeline;
    }
    int runs = 0;
};

std::string Name(const Case& c) {
    const char* probes[] = {"sphere", "box", "capsule", "big sphere", "big box"};
    const char* targets[] = {"box", "sphere", "capsule", "cylinder", "hull", "compound", "late compound"};
    return std::string(probes[int(c.probe)]) + " probe " + (c.path == Path::Through ? "through " : "grazing ") +
           targets[int(c.target)];
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (Probe p : {Probe::Sphere, Probe::Box, Probe::Capsule})
        for (Target t : {Target::Box, Target::Sphere, Target::Capsule, Target::Cylinder, Target::Hull, Target::Compound,
                         Target::LateCompound})
            for (Path path : {Path::Through, Path::Graze}) {
                bool boxes = p == Probe::Box && (t == Target::Box || t == Target::Compound || t == Target::LateCompound);
                bool balls = p == Probe::Sphere && t == Target::Sphere;
                cases.push_back({p, t, path, !boxes && !balls});
            }
    // Triggers whose own shape swallows the target whole on the way.
    for (Target t : {Target::Box, Target::Capsule, Target::Hull, Target::Compound}) {
        cases.push_back({Probe::BigSphere, t, Path::Through, true});
        cases.push_back({Probe::BigBox, t, Path::Through, t != Target::Box && t != Target::Compound});
    }
    return cases;
}

TEST_F(TriggerPairTest, EntersAndExitsOnTheSameStepsAsTheFullSolver) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(Name(c));
        int before = physics().cheapTriggerPairsMade();
        std::vector<std::string> exact = Run(c, true);
        EXPECT_EQ(physics().cheapTriggerPairsMade(), before);
        std::vector<std::string> cheap = Run(c, false);
        EXPECT_EQ(physics().cheapTriggerPairsMade() > before, c.cheap);
        EXPECT_EQ(cheap, exact);
        // Every path touches the target (each part of a compound, when through) once and leaves it.
        bool compound = c.target == Target::Compound || c.target == Target::LateCompound;
        int parts = compound && c.path == Path::Through ? 2 : 1;
        EXPECT_EQ(int(exact.size()), 2 * parts);
        for (const std::string& e : exact) EXPECT_NE(e.find(compound ? " Part" : " Target"), std::string::npos) << e;
    }
}

TEST_F(TriggerPairTest, LeavesWhenTheSurfacesPartNotWhenTheBoundsDo) {
    // A ball trigger through a box: entered while the surfaces touch, kept while they are
    // within the stay gap, left on the first step beyond it (a point kept from an earlier
    // step would hold the pair until the bounding boxes part, several steps later).
    Box("Target", {0, 0, 0});
    Entity* probe = MakeProbe(Probe::Sphere);
    EventLog* log = Log(probe);
    std::vector<std::string> expected, seen;
    bool in = false;
    for (int i = 0; i <= 150; ++i) {
        float x = -1.5037f + 0.02f * float(i);
        float gap = std::fabs(x) - 0.75f;  // the ball's centre stays in line with the box's side faces
        if (!in && gap <= 0.f) expected.push_back(std::to_string(i) + " +T Target");
        if (in && gap > 0.01f) expected.push_back(std::to_string(i) + " -T Target");
        in = in ? gap <= 0.01f : gap <= 0.f;
        probe->transform()->SetPosition({x, 0, 0.013f});
        std::size_t before = log->events.size();
        StepPhysics(1);
        for (std::size_t e = before; e < log->events.size(); ++e) seen.push_back(std::to_string(i) + " " + log->events[e]);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_GT(physics().cheapTriggerPairsMade(), 0);
}

}  // namespace
}  // namespace vk::test
