#pragma once
// Hang_Test: a stand-alone balloon lift for a placed body: hides the object and puts the
// rising copy in its place, without the HUD.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class Hang_Test : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> HangedTemplate;

    void Hang_Enemy();
};
