#include <chrono>

#include "LoopbackServer.h"
#include "WorldFixture.h"
#include "platform/net/Http.h"
#include "platform/store/DataFiles.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "services/AdsManager.h"
#include "services/MoreGameData.h"
#include "services/MoreGames_Loading.h"
#include "services/MoreGames_MainMenu.h"

namespace vk::test {
namespace {

using Ostrel::MoreGames_Loading;
using Ostrel::MoreGames_MainMenu;

class PanelsTest : public WorldTest {
protected:
    PanelsTest() {
        MoreGameData::Instance = nullptr;
        AdsManager::Instance = nullptr;
        DataFiles::SetFolder(TempAssets() / "fresh-data");  // a fresh data folder: nothing saved yet
    }
    ~PanelsTest() override { DataFiles::SetFolder({}); }

    /// Loads the menu panels with the catalogue at `url`.
    void LoadMenu(const std::string& url) {
        ASSERT_NE(world.LoadSceneFile(std::string(VORNEK_TESTS_DIR) + "/services/data/more_games_menu.json", LoadMode::Single), nullptr);
        ASSERT_TRUE(MoreGameData::Instance);
        MoreGameData::Instance->URL = url;
        MoreGameData::Instance->catalogueLimits.totalTimeoutMs = 2000;
        cards = FindFirst<MoreGames_MainMenu>();
        featured = FindFirst<MoreGames_Loading>();
        ASSERT_NE(cards, nullptr);
        ASSERT_NE(featured, nullptr);
    }
    /// Steps frames until `done()` holds or `seconds` of wall time pass: transfers take real
    /// time, however fast headless frames run.
    template <class Pred>
    bool WaitFor(double seconds, Pred done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            StepFrames(1);
        }
        return true;
    }
    std::vector<std::string> CardNames() {
        std::vector<std::string> names;
        for (auto& c : cards->gamesList) names.push_back(c ? c->entity()->name : "(gone)");
        return names;
    }
    std::string RefusedAddress() {
        LoopbackServer closed;
        return closed.Start() + "/catalogue.xml";  // nothing listens there once it is stopped
    }
    MoreGames_MainMenu* cards = nullptr;
    MoreGames_Loading* featured = nullptr;
};

TEST_F(PanelsTest, OfflineTheMenuShowsTheShippedCatalogue) {
    LoadMenu(RefusedAddress());
    ASSERT_TRUE(WaitFor(5, [&] { return !cards->gamesList.empty(); }));
    EXPECT_EQ(MoreGameData::Instance->catalogueSource, "bundled");
    // Cards exist for the games whose icons were in when the catalogue became ready.
    for (const std::string& name : CardNames())
        EXPECT_NE(std::find(MoreGameData::Instance->GameName.begin(), MoreGameData::Instance->GameName.end(), name),
                  MoreGameData::Instance->GameName.end()) << name;
    int shown = 0;
    for (auto& c : cards->gamesList) shown += c->entity()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one card at a time";
    ASSERT_TRUE(cards->currentGame);
    EXPECT_EQ(cards->currentGame->title->text, cards->currentGame->entity()->name);

    // The featured panel fills, with the stars at rating x 2 / 10, and never features this game.
    ASSERT_TRUE(WaitFor(3, [&] { return featured->hasData; }));
    EXPECT_EQ(featured->account->text, "Tallow Bay Games");
    EXPECT_NE(featured->title->text, "Vornek Strike");
    int i = MoreGameData::Instance->gameIndex;
    EXPECT_FLOAT_EQ(featured->stars->fillFraction, MoreGameData::ParseRating(MoreGameData::Instance->RattingNum[i]) * 0.2f);
    EXPECT_TRUE(featured->icon->sprite);
    EXPECT_TRUE(WaitFor(3, [&] { return bool(featured->splash->sprite); }));

    // Pressing the card opens its store address; the download button opens the featured one.
    std::string link = cards->currentGame->myData.path;
    ASSERT_TRUE(UI::Click(cards->currentGame->entity()));
    StepFrames(1);
    ASSERT_FALSE(Application::OpenedURLs().empty());
    EXPECT_EQ(Application::OpenedURLs().back(), link);
    ASSERT_TRUE(UI::Click(featured->download->entity()));
    StepFrames(1);
    EXPECT_EQ(Application::OpenedURLs().back(), MoreGameData::Instance->PlayStoreLink[i]);
}

TEST_F(PanelsTest, WithTheServerTheMenuShowsTheDownloadedCatalogue) {
    std::string png, xml;  // served by reference: declared before the server, which outlives them otherwise
    LoopbackServer server;
    std::string base = server.Start();
    {
        auto t = Http::Get("file://" + std::string(VORNEK_ASSETS_DIR) + "/catalogue/pictures/copper_lantern_icon.png",
                           HttpLimits{.allowFile = true});
        while (!t->done()) StepFrames(1);
        png = t->body();
    }
    auto game = [&](const std::string& name) {
        return "<Game><GameName>" + name + "</GameName><GameIcon>" + base + "/i.png</GameIcon><GameScreenshot>" + base +
               "/i.png</GameScreenshot><PlayStoreLink>https://store.example/" + name +
               "</PlayStoreLink><GameRatting>4</GameRatting></Game>";
    };
    xml = "<MoreGames><Android><AccountName>Served House</AccountName>" + game("Served One") +
                      game("Served Two") + "</Android></MoreGames>";
    server.server.Get("/catalogue.xml", [&](const httplib::Request&, httplib::Response& r) { r.set_content(xml, "application/xml"); });
    server.server.Get("/i.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    LoadMenu(base + "/catalogue.xml");
    ASSERT_TRUE(WaitFor(5, [&] { return !cards->gamesList.empty(); }));
    EXPECT_EQ(MoreGameData::Instance->catalogueSource, "network");
    // Cards are made for the icons already in when the catalogue turned ready: one or both.
    for (const std::string& name : CardNames()) EXPECT_TRUE(name == "Served One" || name == "Served Two") << name;
    ASSERT_TRUE(WaitFor(3, [&] { return featured->hasData; }));
    EXPECT_EQ(featured->account->text, "Served House");
    EXPECT_FLOAT_EQ(featured->stars->fillFraction, 0.8f);
}

// A one-game catalogue: the same card comes back every swipeTime seconds, sliding in anew.
TEST_F(PanelsTest, TheRotatorSlidesACardInEverySwipeTime) {
    LoadMenu("");
    MoreGameData* data = MoreGameData::Instance.get();
    ASSERT_TRUE(WaitFor(5, [&] { return data->IsReady() && Http::ActiveTransfers() == 0; }));
    world.Destroy(cards->entity());  // a fresh rotator over a catalogue cut to one game
    StepFrames(1);
    data->ElementLength = 1;
    ASSERT_NE(world.LoadSceneFile(std::string(VORNEK_TESTS_DIR) + "/services/data/more_games_menu.json", LoadMode::Additive), nullptr);
    cards = nullptr;
    for (auto* c : FindAll<MoreGames_MainMenu>()) cards = c;
    ASSERT_NE(cards, nullptr);
    cards->swipeTime = 2.f;
    ASSERT_TRUE(WaitFor(1, [&] { return !cards->gamesList.empty(); }));
    ASSERT_EQ(cards->gamesList.size(), 1u);
    auto* rect = dynamic_cast<UiRect*>(cards->currentGame->transform());
    ASSERT_NE(rect, nullptr);
    for (int cycle = 0; cycle < 3; ++cycle) {
        StepFrames(1);
        EXPECT_LT(rect->anchorOffset.x, -300.f) << "cycle " << cycle << ": it starts off to the left";
        StepSeconds(0.6f);
        EXPECT_NEAR(rect->anchorOffset.x, 0.f, 0.5f) << "cycle " << cycle;
        EXPECT_TRUE(cards->currentGame->entity()->activeSelf());
        StepSeconds(2.f - 0.6f - 1.f / 60.f);
    }
}

TEST_F(PanelsTest, DownloadBeforeAGameIsShownOpensTheFallbackAddress) {
    LoadMenu(RefusedAddress());
    ASSERT_FALSE(featured->hasData);
    featured->download->onClick.Fire();
    ASSERT_FALSE(Application::OpenedURLs().empty());
    EXPECT_EQ(Application::OpenedURLs().back(), MoreGames_Loading::kFallbackAddress);
}

// Each time the loading panel is enabled it draws again, so it may promote another game.
TEST_F(PanelsTest, EnablingTheLoadingPanelAgainDrawsAgain) {
    LoadMenu("");
    std::set<std::string> titles;
    for (int i = 0; i < 12; ++i) {
        featured->entity()->SetActive(false);
        featured->entity()->SetActive(true);
        EXPECT_FALSE(featured->hasData && i == 0);
        ASSERT_TRUE(WaitFor(5, [&] { return featured->hasData; }));
        titles.insert(featured->title->text);
        featured->hasData = false;
    }
    EXPECT_GT(titles.size(), 1u);
    EXPECT_EQ(titles.count("Vornek Strike"), 0u);
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// The real menu, from a fresh data folder and no network: the more-games screen shows the
// shipped catalogue's cards and the loading screen features one of its games.
TEST_F(PanelsTest, TheMainMenuShowsTheShippedCatalogueOffline) {
    ASSERT_NE(world.LoadSceneNow("Main Menu"), nullptr);
    ASSERT_TRUE(MoreGameData::Instance);
    MoreGameData::Instance->URL = RefusedAddress();
    ASSERT_TRUE(Press("Menu", "OnMoreGameClick"));  // the more-games button's screen change
    cards = FindFirst<MoreGames_MainMenu>();
    ASSERT_NE(cards, nullptr) << "the more-games screen holds the card rotator";
    ASSERT_TRUE(WaitFor(5, [&] { return cards->currentGame && cards->currentGame->entity()->activeInHierarchy(); }));
    EXPECT_EQ(MoreGameData::Instance->catalogueSource, "bundled");
    EXPECT_EQ(cards->currentGame->title->text, cards->currentGame->entity()->name);

    featured = FindFirst<MoreGames_Loading>(true);
    ASSERT_NE(featured, nullptr) << "the loading screen holds the featured-game panel";
    featured->transform()->parent()->entity()->SetActive(true);
    ASSERT_TRUE(WaitFor(3, [&] { return featured->hasData; }));
    EXPECT_EQ(featured->account->text, "Tallow Bay Games");
    EXPECT_NE(featured->title->text, "Vornek Strike");
}

}  // namespace
}  // namespace vk::test
