/*
 * Builds one hidden card per game from MoreGameData, then shows a randomly drawn card every
 * swipeTime seconds. Start runs StartUp, which waits for the first icon, calls Create for each
 * game and hands over to ShowItems and its endless CardCycle. currentGame is shared: Create leaves
 * it on the last card built, and CardCycle on the one showing.
 */
#include "services/MoreGames_MainMenu.h"

#include "platform/object/Entity.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/World.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiRect.h"
#include "services/MoreGameData.h"

namespace Ostrel {

VORNEK_REFLECT(MoreGames_MainMenu, FIELD(itemTemplate), FIELD(itemsParent), FIELD(swipeTime), METHOD(ShowItems));

void MoreGames_MainMenu::Start() { StartRoutine("StartUp", StartUp()); }

vk::Routine MoreGames_MainMenu::StartUp() {
    if (!MoreGameData::Instance) co_return;
    co_await vk::Until([] { return !MoreGameData::Instance || MoreGameData::Instance->IsReady(); });
    MoreGameData* data = MoreGameData::Instance.get();
    if (!data) co_return;
    gamesList.clear();
    // Only games whose icon slot is filled at this moment get a card; the list is not extended as
    // later icons arrive.
    for (int i = 0; i < data->ElementLength; ++i)
        if (data->Icons[std::size_t(i)]) Create(data->GameName[i], data->Icons[i], data->PlayStoreLink[i]);
    ShowItems();
}

// Without a template no card is made, and ShowItems then reports that there are no games. Cards
// stay inactive until CardCycle picks them.
void MoreGames_MainMenu::Create(const std::string& Name, const vk::Texture& Icon, const std::string& Link) {
    if (!itemTemplate) return;
    vk::Entity* card = vk::Spawn(itemTemplate->entity(), itemsParent ? itemsParent->transform() : transform(), false);
    card->transform()->SetLocalScale(vk::Vec3(1, 1, 1));
    currentGame = card->GetComponent<MoreGamesList>();
    currentGame->myData.name = Name;
    currentGame->myData.sprite =
        vk::Sprite::Create(Icon, vk::Rect(0, 0, float(Icon.width()), float(Icon.height())), vk::Vec2(0, 0), 100.f);
    currentGame->myData.path = Link;
    currentGame->SetDetail();
    card->name = Name;
    card->SetActive(false);
    gamesList.push_back(currentGame);
}

void MoreGames_MainMenu::ShowItems() {
    if (gamesList.empty()) {
        vk::Log::Info("Games Not Available");
        return;
    }
    // Restarting keeps a repeated call from running two cycles that fight over currentGame.
    RestartRoutine("CardCycle", CardCycle());
}

vk::Routine MoreGames_MainMenu::CardCycle() {
    for (;;) {
        // The old card goes first, so a draw that lands on it again simply shows it anew.
        if (currentGame) currentGame->entity()->SetActive(false);
        // ShowItems has already refused an empty list, so there is a card to draw.
        currentGame = gamesList[std::size_t(vk::Random::RangeApart(0, int(gamesList.size())))];
        if (currentGame) {
            vk::Entity* card = currentGame->entity();
            card->SetActive(true);
            card->transform()->SetLocalPosition(vk::Vec3(-500, 0, 0));
            if (auto* rect = dynamic_cast<vk::UiRect*>(card->transform())) rect->anchorOffset = vk::Vec2(-500, 0);
            // Slides in from 500 units to the left over half a second, running slightly past the
            // centre before settling.
            vk::Tween::MoveAnchored(card->transform(), vk::Vec2(0, 0), 0.5f).SetEase(vk::EaseType::easeOutBack);
        }
        co_await vk::Seconds(swipeTime);
    }
}

}  // namespace Ostrel
