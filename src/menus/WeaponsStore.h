#pragma once
// WeaponsStore: the weapon browser of the store screen — next and previous with a sliding
// animation, buy (cash first, gold when cash does not cover the price), select (the chosen
// weapon is saved as its store position + 2, the shooter kit's weapon index) and play, which
// records every owned weapon for the missions and opens the mission screen. Pays through
// MainMenuController, which must be in the same scene.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

class MenuPlayer;

namespace Vornek {

class WeaponDetail;

class WeaponsStore : public vk::Behaviour {
public:
    int currentIndex = 0;
    int previousIndex = 0;
    std::vector<vk::Ref<WeaponDetail>> weapons;  ///< In store order.
    vk::Ref<MenuPlayer> menuPlayer;
    vk::Ref<vk::Transform> mainPos;   ///< Where the shown weapon stands.
    vk::Ref<vk::Transform> startPos;  ///< Where a weapon enters from when stepping forward.
    vk::Ref<vk::Transform> endPos;    ///< Where the old weapon leaves to when stepping forward.
    float speed = 2.f;
    float tempSpeed = 0.f;
    bool isNextLerp = false;
    bool isPrevLerp = false;
    vk::Ref<vk::Entity> notEnoughPanel;
    vk::Ref<vk::Entity> buyButton;

    /// The kit weapon index of store position `storePosition`.
    static int KitWeaponIndex(int storePosition) { return storePosition + 2; }

    void OnNextButtonClick();
    void OnPrevButtonClick();
    void OnBuyButtonClick();
    void OnSelectButtonClick();
    void PlayButton();
    void SetBuyAndSelectButton();

    void Start() override;
    void Update() override;

private:
    WeaponDetail* At(int index) const;
    void Slide(int from, int to, bool forward);
};

}  // namespace Vornek
