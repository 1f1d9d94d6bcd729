#pragma once
// WeaponDetail: one weapon of the store — its name, cash and gold prices, six figures shown
// as bars, and whether it is owned (its name + "Purchased" key), a default item or the
// chosen one. Sits on the weapon's display object, which the store slides in and out.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
class Text;
}  // namespace vk

namespace Vornek {

class WeaponDetail : public vk::Behaviour {
public:
    std::string name;  ///< Shown, and the stem of the ownership key.
    int price = 0;      ///< In cash ("TotalCash").
    int goldPrice = 0;  ///< In gold ("TotalGold").
    int damage = 0, fireRate = 0, accuracy = 0, ammo = 0, zoom = 0, range = 0;  ///< 0..100 each.
    vk::Ref<vk::Text> nameText;
    vk::Ref<vk::Text> priceText;
    vk::Ref<vk::Image> damageFiller, fireRateFiller, accuracyFiller, ammoFiller, zoomFiller, rangeFiller;
    bool isPurchased = false;  ///< Refreshed from the key each time the details are shown.
    bool isDefault = false;    ///< Owned from the start.
    bool isSelected = false;
    static inline const std::string purchasedString = "Purchased";

    /// The price text of a weapon not owned: "150 $   |   10Gold".
    static std::string PriceText(int price, int goldPrice);

    void SetDetail();
    void Show() { SetDetail(); }
    void Hide() {}
    void Purchased();
    void Selected();

    void OnCreate() override;
    void Start() override;
};

}  // namespace Vornek
