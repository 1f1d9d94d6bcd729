#pragma once
// A cover-path mission in code for the enemy tests: the mission controller with one level,
// the player (a "Player" capsule with the kit's hit points and a head) standing at the
// origin facing +z, the player controller on it, a navigable ground of 80 by 80 units and,
// on request, the coordinator with a fleet and soldiers copied from the game's prefabs.
#include <string>
#include <vector>

#include "core/MissionFixture.h"
#include "enemies/AIController.h"
#include "enemies/AircraftCR.h"
#include "enemies/AircraftController.h"
#include "enemies/WavesManager.h"
#include "enemies/WavesPoint.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Physics.h"
#include "player/InputControl.h"

namespace vk::test {

class EnemyTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        Entity* ground = Make("Ground");
        ground->transform()->SetPosition({0, 0, 20});
        auto* box = ground->AddComponent<BoxCollider>();
        box->center = {0, -0.5f, 0};
        box->size = {80, 1, 80};
        auto* src = ground->AddComponent<NavMeshSource>();
        src->shape = NavMeshSource::Shape::Plane;
        src->size = {80, 0, 80};

        BuildMission(0, false);
        Entity* p = player->entity();
        p->tag = "Player";
        p->layer = Layers::Player;
        auto* capsule = p->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->height = 1.8f;
        capsule->radius = 0.35f;
        input = p->AddComponent<InputControl>();
        head = Make("Head", p->transform())->transform();
        head->SetLocalPosition({0, 1.6f, 0});
        Wake();
        gc->fpsPlayer = player;
        gc->playerHead = head;
        gc->inputControl = input;
        ASSERT_TRUE(NavMesh::Build());
        StepFrames(1);
    }

    Entity* Prefab(const std::string& path) {
        Entity* p = world.LoadPrefab(path);
        EXPECT_NE(p, nullptr) << path;
        return p;
    }

    /// A soldier copied from the game's prefab at `at`, facing `yaw` degrees, set up before it starts.
    Vornek::AIController* Soldier(Vec3 at, float yaw = 180.f, const std::string& prefab = "prefabs/soldier") {
        Entity* go = Spawn(Prefab(prefab), at, Quat::Euler(0, yaw, 0));
        return go ? go->GetComponent<Vornek::AIController>() : nullptr;
    }

    Vornek::WavesPoint* Spot(Vec3 at) {
        Entity* go = Make("Spot");
        go->transform()->SetPosition(at);
        return go->AddComponent<Vornek::WavesPoint>();
    }

    /// The coordinator at `at` with fleet templates and airbases; built (awake) at once.
    Vornek::AircraftCR* Coordinator(std::vector<Entity*> templates, int totalForce, Vec3 at = {0, 20, 100}) {
        Entity* go = Make("AircraftCR");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* air = go->AddComponent<Vornek::AircraftCR>();
        for (Entity* t : templates) air->aircrafts.push_back(t);
        air->totalForce = totalForce;
        air->aircraftSpeed = 30.f;
        air->startAirbases = Make("StartAirbase")->transform();
        air->startAirbases->SetPosition({0, 14, 120});
        air->endAirbases = Make("EndAirbase")->transform();
        air->endAirbases->SetPosition({0, 14, -120});
        Transform* target = Make("Target")->transform();
        target->SetPosition({0, 0, 15});
        target->SetRotation(Quat::Euler(0, 180, 0));
        air->targetPoints = {target};
        go->SetActive(true);
        return air;
    }

    /// Aircraft sent so far, by type (1 jet, 2 helicopter), from the trace.
    int Sent(int type) const {
        int n = 0;
        for (auto& [name, f] : events)
            if (name == "aircraft_sent" && f.find("type") && int(f.find("type")->asNumber()) == type) ++n;
        return n;
    }

    InputControl* input = nullptr;
    Transform* head = nullptr;
};

}  // namespace vk::test
