#pragma once
// MoreGames_MainMenu: the menu's more-games card rotator. Once the catalogue is ready it makes
// one card per game whose icon has arrived, then shows a random card every `swipeTime`
// seconds, each sliding in from the left.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Routine.h"
#include "services/MoreGamesList.h"

namespace Ostrel {

class MoreGames_MainMenu : public vk::Behaviour {
public:
    using Data = MoreGamesList::Data;

    vk::Ref<MoreGamesList> itemTemplate;
    vk::Ref<vk::Entity> itemsParent;
    float swipeTime = 10.f;
    std::vector<vk::Ref<MoreGamesList>> gamesList;
    vk::Ref<MoreGamesList> currentGame;

    void Create(const std::string& Name, const vk::Texture& Icon, const std::string& Link);
    void ShowItems();

    void Start() override;

private:
    vk::Routine StartUp();
    vk::Routine CardCycle();
};

}  // namespace Ostrel
