#pragma once
// ReloadProgress: a bar below the crosshair that fills while the weapon in hand reloads and
// goes when the reload ends or the weapon is put away. KitBridge passes it each weapon report;
// while a reload runs it follows the weapon's progress every frame.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
class Weapon;
}  // namespace vk

class ReloadProgress : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> panel;  ///< Shown while reloading (the bar, its back and caption).
    vk::Ref<vk::Image> bar;     ///< A Filled image: its fillFraction is the reload's progress.

    /// A weapon report: a reload that has begun is followed until it ends.
    void Follow(vk::Weapon& weapon);
    /// The fill routine: shows the panel, fills the bar each frame, hides it at the end.
    vk::Routine FillBar();

    void Start() override;
    void OnDisable() override;

private:
    vk::Ref<vk::Weapon> weapon_;
};
