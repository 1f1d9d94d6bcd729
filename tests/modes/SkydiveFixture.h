#pragma once
// A small skydive built in code: flat ground, an optional landing pad, the diver with its
// four follow points and parachute, the follow-camera rig, the helicopter with its hanging
// point, ladder and drop point, and the skydive UI's buttons. Everything is made asleep,
// wired, then woken together, as a scene load would.
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "modes/GroundTarget.h"
#include "modes/SkyDiver.h"
#include "modes/SkyDiverHelicopter.h"
#include "modes/SkyDiverUI.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/Physics.h"
#include "platform/render/FollowCamera.h"

namespace vk::test {

class SkydiveTest : public WorldTest {
protected:
    using Diver = ::SkyDiver::SkyDiver;
    using States = ::SkyDiver::SkyDiver::States;

    static constexpr int kTargetLayer = 12;  // "LandingTarget"

    void SetUp() override {
        world.SetTraceSink([this](const std::string& e, const Value& f) { events.push_back({e, f, Time::timeAsDouble}); });
    }

    /// Builds the scene with the drop point at `drop` (the helicopter waits there in the
    /// door-start mode); a landing pad of side `padSide` under `padAt` when padSide > 0.
    void Build(Vec3 drop, float padSide = 0.f, Vec3 padAt = {}, int followPoints = 4) {
        Entity* ground = Asleep("Ground");
        auto* box = ground->AddComponent<BoxCollider>();
        box->center = {0, -0.5f, 0};
        box->size = {400, 1, 400};
        auto* src = ground->AddComponent<NavMeshSource>();
        src->shape = NavMeshSource::Shape::Plane;
        src->size = {400, 0, 400};
        if (padSide > 0.f) {
            pad = Asleep("Pad");
            pad->layer = kTargetLayer;
            pad->transform()->SetPosition(padAt);
            auto* b = pad->AddComponent<BoxCollider>();
            b->center = {0, 0.05f, 0};
            b->size = {padSide, 0.1f, padSide};
        }

        Entity* rigObject = Asleep("Rig");
        rig = rigObject->AddComponent<FollowCamera>();
        rig->SetEnabled(false);

        Entity* dropPoint = Asleep("Drop");
        dropPoint->transform()->SetPosition(drop);
        dropPoint->transform()->SetEulerDegrees({0, 90, 0});
        Entity* heliObject = Asleep("Helicopter");
        heliObject->transform()->SetPosition({-20, 0, -20});
        heli = heliObject->AddComponent<::SkyDiver::SkyDiverHelicopter>();
        heli->targetPostion = dropPoint->transform();
        hold = Make("Hold", heliObject->transform())->transform();
        hold->SetLocalPosition({-1.2f, 0.9f, 0.2f});
        hold->SetLocalRotation(Quat::Euler(0, -90, 0));
        heli->playerHoldingPoint = hold;
        Entity* ladder = Make("Ladder", heliObject->transform());
        ladder->transform()->SetLocalPosition({-1.7f, 0, 0});
        heli->ladder = ladder->transform();

        Entity* diverObject = Asleep("Diver");
        diverObject->layer = Layers::Player;
        diverObject->transform()->SetPosition({-30, 0, -20});
        body = diverObject->AddComponent<Rigidbody>();
        body->mass = 70.f;
        body->drag = 1.f;
        body->kinematic = true;
        auto* capsule = diverObject->AddComponent<CapsuleCollider>();
        capsule->center = {0, 0.8f, 0};  // the feet rest 0.1 above the ground, inside the touchdown ray
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        auto* agent = diverObject->AddComponent<NavAgent>();
        agent->speed = 4.f;
        agent->acceleration = 20.f;
        agent->SetEnabled(false);
        diver = diverObject->AddComponent<Diver>();
        diver->gamePlayeType = Diver::GamePlayType::OnlyDive;
        diver->hitLayer = LayerMask{1u | (1u << kTargetLayer)};
        diver->targetLayer = LayerMask{1u << kTargetLayer};
        diver->heliController = heli;
        const Vec3 at[4] = {{0, 3, -6}, {0, 4.5f, -9}, {0, 2.2f, -4.5f}, {0.9f, 1.5f, -2.6f}};
        for (int i = 0; i < followPoints; ++i) {
            Transform* p = Make("Follow" + std::to_string(i), diverObject->transform())->transform();
            p->SetLocalPosition(at[i]);
            follow.push_back(p);
            diver->cameraFollowTransform.push_back(p);
        }
        Entity* chute = Make("Parachute", diverObject->transform());
        chute->transform()->SetLocalPosition({0, 3.4f, 0});
        chute->SetActive(false);
        diver->parachuteTransform = chute->transform();

        Entity* uiObject = Asleep("SkydiveUI");
        ui = uiObject->AddComponent<::SkyDiver::SkyDiverUI>();
        jumpButton = Make("Jump", uiObject->transform());
        chuteButton = Make("Chute", uiObject->transform());
        slider = Make("Slider", uiObject->transform());
        popup = Make("Popup", uiObject->transform());
        for (Entity* e : {jumpButton, chuteButton, slider, popup}) e->SetActive(false);
        ui->uiElements.jumpButton = jumpButton;
        ui->uiElements.parachuteButton = chuteButton;
        ui->uiElements.updownSlider = slider;
        ui->levelStartPopup = popup;
        for (int i = 0; i < 3; ++i) {
            Entity* c = Make("Control" + std::to_string(i), uiObject->transform());
            c->SetActive(false);
            ui->inputControls.push_back(c);
        }
        diver->uiController = ui;
    }

    void Wake() {
        for (Entity* e : asleep) e->SetActive(true);
        asleep.clear();
        NavMesh::Build();
    }

    /// Wakes the scene and waits for the diver to hang ready in the door.
    void Ready() {
        Wake();
        ASSERT_TRUE(StepUntil(2.f, [&] { return diver->readyToJump(); }));
    }
    /// Jumps and waits for the free fall.
    void JumpToFreeFall() {
        diver->JumpButton();
        ASSERT_TRUE(StepUntil(2.f, [&] { return diver->currentState == States::FreeFall; }));
    }
    /// Jumps, opens the parachute as soon as the fall begins and waits for the steering.
    void JumpAndOpen() {
        JumpToFreeFall();
        diver->ParachuteButton();
        ASSERT_TRUE(StepUntil(1.f, [&] { return diver->currentState == States::ParachuteControl; }));
    }
    /// Puts the diver at `p`, at rest.
    void Place(Vec3 p) {
        diver->transform()->SetPosition(p);
        body->SetVelocity({});
    }

    struct Event {
        std::string name;
        Value fields;
        double time;
    };
    int Count(const std::string& e) const {
        int n = 0;
        for (auto& ev : events) n += ev.name == e;
        return n;
    }
    const Event* First(const std::string& e) const {
        for (auto& ev : events)
            if (ev.name == e) return &ev;
        return nullptr;
    }

    Entity* Asleep(const std::string& name) {
        Entity* e = Make(name);
        e->SetActive(false);
        asleep.push_back(e);
        return e;
    }

    std::vector<Entity*> asleep;
    std::vector<Event> events;
    Entity* pad = nullptr;
    FollowCamera* rig = nullptr;
    ::SkyDiver::SkyDiverHelicopter* heli = nullptr;
    Transform* hold = nullptr;
    Rigidbody* body = nullptr;
    Diver* diver = nullptr;
    std::vector<Transform*> follow;
    ::SkyDiver::SkyDiverUI* ui = nullptr;
    Entity *jumpButton = nullptr, *chuteButton = nullptr, *slider = nullptr, *popup = nullptr;
};

}  // namespace vk::test
