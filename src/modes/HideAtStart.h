#pragma once
// HideAtStart: hides designer-listed objects before the first frame, after every object of
// the scene has been created — a special mission's level hides the player rig this way, so
// the rig still registers with the mission controller (its hit points count for the stars).
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class HideAtStart : public vk::Behaviour {
public:
    std::vector<vk::Ref<vk::Entity>> targets;

    void Start() override;
};
