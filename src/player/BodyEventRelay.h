#pragma once
// BodyEventRelay: on the player character's animated body. Its animation events name
// operations of the player controller (the tie animation ends in "EnemyHanged"); this passes
// them on to the controller, which lives on the player object above the body.
#include "platform/object/Component.h"

class BodyEventRelay : public vk::Behaviour {
public:
    void EnemyHanged();
};
