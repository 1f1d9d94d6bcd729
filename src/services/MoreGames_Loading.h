#pragma once
// MoreGames_Loading: the loading screen's featured-game panel. Each time it is enabled it
// waits for the more-games catalogue, has it choose a featured game other than this one, and
// shows the account title, name, icon, screenshot and rating stars; its download button opens
// the game's store address (a fixed address until a game is shown).
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class MoreGames_Loading : public vk::Behaviour {
public:
    /// The featured game, as the catalogue packs it.
    struct Data {
        std::string account;
        std::string title;
        std::string downnloadLink;
        vk::Sprite icon;
        vk::Sprite splash;
        float rateValue = 1.f;  ///< Rating as a fraction of five stars (4.5 gives 0.9).
    };

    /// Opened by the download button before any game has been shown.
    static constexpr const char* kFallbackAddress = "https://tallowbay.example/games";

    Data myData;
    bool hasData = false;  ///< myData holds a featured game.
    vk::Ref<vk::Text> account;
    vk::Ref<vk::Text> title;
    vk::Ref<vk::Image> icon;
    vk::Ref<vk::Image> splash;
    vk::Ref<vk::Image> stars;
    vk::Ref<vk::Button> download;
    vk::Ref<vk::Button> ExitButton;

    void OnDownloadButtonClick();
    void OnExitButton();

    void OnEnable() override;

private:
    vk::Routine ShowFeaturedGame();
    void ShowSplash();
};

}  // namespace Ostrel
