#pragma once
// MoreGamesList: one card of the menu's more-games rotator — the game's name and icon; its
// button opens the game's store address.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class MoreGamesList : public vk::Behaviour {
public:
    /// What a card shows (MoreGames_MainMenu.Data).
    struct Data {
        std::string name;
        vk::Sprite sprite;
        std::string path;
    };

    vk::Ref<vk::Text> title;
    vk::Ref<vk::Image> icon;
    vk::Ref<vk::Button> Download;
    Data myData;

    /// Shows the record's name and icon.
    void SetDetail();
    /// Opens the record's store address.
    void OnButtonClick();
};

}  // namespace Ostrel
