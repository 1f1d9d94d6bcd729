#pragma once
// Swim_Cylinder: the swim objective a kill-objective level reveals at its last kill. The
// player touching it plays its sound, hides it and its message and completes the mission.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class Swim_Cylinder : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> cylinder;
    vk::Ref<vk::Entity> cylinderMsg;

    void OnContactBegan(const vk::Collision& c) override;
    void OnTriggerEntered(vk::Collider* other) override;

private:
    void Reached(vk::Entity* other);
};
