/*
 * Fills a panel with one drawn game through a routine that restarts at each enable. It wires the
 * buttons, waits for MoreGameData to have an icon, has it draw a game, copies that game's record
 * into myData and the widgets, and adds the screenshot when it arrives. MoreGameData may vanish
 * during a wait, so Instance is looked up again after each one.
 */
#include "services/MoreGames_Loading.h"

#include "services/MoreGameData.h"

namespace Ostrel {

VORNEK_REFLECT(MoreGames_Loading, FIELD(account), FIELD(title), FIELD(icon), FIELD(splash), FIELD(stars),
               FIELD(download), FIELD(ExitButton), METHOD(OnDownloadButtonClick), METHOD(OnExitButton));

void MoreGames_Loading::OnEnable() { RestartRoutine("ShowFeaturedGame", ShowFeaturedGame()); }

vk::Routine MoreGames_Loading::ShowFeaturedGame() {
    // The star bar is a fill whatever the scene says: scene files cannot name an image's kind.
    if (stars) stars->type = vk::Image::Type::Filled;
    if (download) {
        // The routine runs at every enable; without this, handlers would pile up and one click
        // would act several times.
        download->onClick.RemoveAllListeners();
        download->onClick.AddListener([this] { OnDownloadButtonClick(); });
    }
    if (ExitButton) {
        ExitButton->onClick.RemoveAllListeners();
        ExitButton->onClick.AddListener([this] { OnExitButton(); });
    }
    if (!MoreGameData::Instance) {
        co_await vk::NextFrame();
        co_return;
    }
    // Also true when the instance is gone, so the wait ends rather than hanging.
    auto live = [] { return !MoreGameData::Instance || MoreGameData::Instance->IsReady(); };
    co_await vk::Until(live);
    if (!MoreGameData::Instance) co_return;
    MoreGameData::Instance->SetGameIndex();
    // The draw may have moved to a game whose icon is still loading, hence the second wait.
    co_await vk::Until(live);
    MoreGameData* data = MoreGameData::Instance.get();
    if (!data) co_return;
    myData = data->LoadingData();
    hasData = true;
    if (account) account->text = myData.account;
    if (title) title->text = myData.title;
    if (icon) icon->sprite = myData.icon;
    if (stars) stars->fillFraction = myData.rateValue;
    ShowSplash();
    // The screenshot may arrive after the icon: show it when it does.
    int featured = data->gameIndex;
    co_await vk::Until([featured] {
        MoreGameData* d = MoreGameData::Instance.get();
        return !d || (featured < int(d->ScreenShots_Saved.size()) && d->ScreenShots_Saved[std::size_t(featured)]);
    });
    // Another draw may have changed gameIndex meanwhile, and LoadingData would then return a
    // different game's screenshot.
    if (MoreGameData* d = MoreGameData::Instance.get(); d && d->gameIndex == featured) {
        myData.splash = d->LoadingData().splash;
        ShowSplash();
    }
    co_await vk::NextFrame();
}

void MoreGames_Loading::ShowSplash() {
    if (!splash || !myData.splash) return;
    splash->sprite = myData.splash;
    splash->color = vk::Color::white();  // the panel's placeholder tint would darken the picture
}

void MoreGames_Loading::OnDownloadButtonClick() {
    MoreGameData::OpenStoreAddress(hasData ? myData.downnloadLink : std::string(kFallbackAddress));
}

void MoreGames_Loading::OnExitButton() {
    if (MoreGameData::Instance) MoreGameData::Instance->HideMoreGamesInterstitial();
}

}  // namespace Ostrel
