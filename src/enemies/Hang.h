#pragma once
// Hang: the balloon takedown of a ship enemy. Once the enemy is dead, the player walking up to
// the body is offered the HUD's hang button; the player's tie animation ends in Hang_Enemy,
// which hides the body and puts the rising balloon copy (HangedTemplate) in its place. Sits
// on the enemy's object, whose trigger volume notices the player.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Collider;
struct Collision;
}  // namespace vk
class InputControl;
class UIController;

class Hang : public vk::Behaviour {
public:
    bool isDie = false;
    vk::Ref<InputControl> inPut;  ///< Found through the mission controller when not set.
    bool CanHang = true;
    vk::Ref<UIController> ui;     ///< Found through the mission controller when not set.
    vk::Ref<vk::Entity> HangedTemplate;

    void Hang_Enemy();

    void OnTriggerEntered(vk::Collider* other) override;
    void OnTriggerLeft(vk::Collider* other) override;
    void OnContactBegan(const vk::Collision& c) override;
    void OnContactEnded(const vk::Collision& c) override;

private:
    void Touched(vk::Entity* other);
    void Left(vk::Entity* other);
    UIController* Ui();
};
