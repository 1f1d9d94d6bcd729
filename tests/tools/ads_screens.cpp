// Writes screenshots of the advert and more-games screens over the menu, to look at them:
//     xvfb-run -a -s '-screen 0 1280x720x24' build/dev/tests/ads_screens OUT_PREFIX
// gives OUT_PREFIX-panels.png (card rotator and featured game), -house.png (an interstitial
// house advert once it can be closed), -rewarded.png (the rewarded countdown) and
// -menu-moregames.png / -menu-loading.png (the panels in the menu's own screens).
#include <cstdio>
#include <string>

#include "platform/ads/LocalAdsService.h"
#include "platform/render/Window.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "services/AdsManager.h"
#include "services/MoreGameData.h"
#include "services/MoreGames_Loading.h"

using namespace vk;

namespace {

void Shoot(World& world, const std::string& file, int framesAhead) {
    RequestScreenshot(file, Time::frameCount + framesAhead);
    while (!ScreenshotDone()) world.Frame(World::kHeadlessFrameSeconds);
    std::printf("ads_screens: wrote %s\n", file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string prefix = argc > 1 ? argv[1] : "ads";
    WorldOptions opts;
    opts.headless = false;
    World world(opts);
    WindowOptions wo;
    wo.hidden = true;
    if (!InstallWindow(world, wo)) {
        std::fprintf(stderr, "ads_screens: no window (run under xvfb-run)\n");
        return 2;
    }
    world.LoadSceneNow("Main Menu");
    world.LoadSceneFile(std::string(VORNEK_ASSETS_DIR) + "/../tests/services/data/more_games_menu.json", LoadMode::Additive);
    if (MoreGameData::Instance) MoreGameData::Instance->URL.clear();  // the shipped catalogue
    for (int i = 0; i < 90; ++i) world.Frame(World::kHeadlessFrameSeconds);
    Shoot(world, prefix + "-panels.png", 40);

    auto& ads = dynamic_cast<LocalAdsService&>(Ads::Get());
    while (!ads.IsInterstitialReady()) world.Frame(World::kHeadlessFrameSeconds);
    AdsManager::Instance->OnMoreGames();
    Shoot(world, prefix + "-house.png", 150);
    ads.CloseInterstitial();

    AdsManager::Instance->ShowRewardedVideo(RewardType::Cash, 100);
    Shoot(world, prefix + "-rewarded.png", 120);
    ads.CloseRewardedVideo();

    // The menu's own screens: more games, then the loading screen.
    world.LoadSceneNow("Main Menu");
    for (int i = 0; i < 10; ++i) world.Frame(World::kHeadlessFrameSeconds);
    if (Entity* menu = Entity::Find("Menu"))
        for (auto& c : menu->components())
            if (c->typeInfo() && c->typeInfo()->FindMethod("OnMoreGameClick")) Reflection::Call(c.get(), "OnMoreGameClick", Arg());
    for (int i = 0; i < 90; ++i) {  // the first-run reward pop-up would cover the cards
        if (Entity* welcome = Entity::Find("Canvas/Welcome")) welcome->SetActive(false);
        world.Frame(World::kHeadlessFrameSeconds);
    }
    Shoot(world, prefix + "-menu-moregames.png", 1);
    if (auto* panel = FindFirst<Ostrel::MoreGames_Loading>(true)) panel->transform()->parent()->entity()->SetActive(true);
    Shoot(world, prefix + "-menu-loading.png", 60);
    return 0;
}
