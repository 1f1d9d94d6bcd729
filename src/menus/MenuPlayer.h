#pragma once
// MenuPlayer: the figure of the weapon store that holds the weapon being looked at. Taking
// up a weapon hides the models in its hands, plays the equip animation and shows the new
// model `equipTime` seconds later; a newer choice restarts that.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Animator;
}

class MenuPlayer : public vk::Behaviour {
public:
    vk::Ref<vk::Animator> anim;  ///< Found on the object before the first frame.
    int gunIndex = 2;            ///< As a kit weapon index (store position + 2).
    std::vector<vk::Ref<vk::Entity>> playerGuns;  ///< Models by kit weapon index; entries may be empty.
    float equipTime = 1.f;

    void ActiveGun(int index);
    void RPGReloadAnimEvent() {}
    void RPGFireAnimEvent() {}

    void OnEnable() override;
    void Start() override;

private:
    vk::Routine Equip();
};
