/*
 * Drives MoreGameData through whole loads in a stepped test world and checks where its catalogue
 * came from, what it filled in and what it logged. A typical test adds the component with its
 * address and limits, steps frames until the catalogue and pictures settle, then compares its
 * fields with the recorded trace events and log lines. Served cases run against a loopback server
 * whose handlers read the test's local variables. The component's Instance and the data folder are
 * static, so the fixture resets them, and a test that loads again first destroys the earlier
 * catalogue and steps a frame.
 */
#include <chrono>
#include <fstream>
#include <sstream>

#include "LoopbackServer.h"
#include "WorldFixture.h"
#include "platform/runtime/Random.h"
#include "platform/store/DataFiles.h"
#include "services/AdsManager.h"
#include "services/MoreGameData.h"

namespace vk::test {
namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A real picture wider than one pixel, which lets tests tell it from the one-pixel blank that
// replaces a bad one.
std::string GoodPng() { return ReadFile(std::filesystem::path(VORNEK_ASSETS_DIR) / "catalogue/pictures/tidewalker_icon.png"); }

// The values are pasted in unescaped, so they must already be valid XML text. The tag names,
// GameRatting included, have to match what the catalogue reader looks up.
std::string GameXml(const std::string& name, const std::string& icon, const std::string& shot,
                    const std::string& rating = "4.5", const std::string& link = "https://store.example/g") {
    return "<Game><GameName>" + name + "</GameName><GameIcon>" + icon + "</GameIcon><GameScreenshot>" + shot +
           "</GameScreenshot><PlayStoreLink>" + link + "</PlayStoreLink><GameRatting>" + rating + "</GameRatting></Game>";
}

// Passing an empty account leaves the element out altogether, which the no-account case relies on.
// The games text goes in as it is, so it can also carry padding or extra nesting.
std::string Catalogue(const std::string& games, const std::string& account = "<AccountName>Test House</AccountName>") {
    return "<?xml version=\"1.0\"?><MoreGames><Android>" + account + games + "</Android></MoreGames>";
}

class CatalogueTest : public WorldTest {
protected:
    CatalogueTest() {
        world.SetTraceSink([this](const std::string& e, const Value& f) {
            // Stores each event as its name, a colon and its source, such as
            // "catalogue_loaded:bundled". Without a source field the text ends at the colon, as in
            // "catalogue_failed:".
            if (e.starts_with("catalogue_")) events.push_back(e + ":" + (f.find("source") ? f.find("source")->asString() : ""));
        });
        // Instance is static and outlives a test's world; with an old one in place, a new
        // catalogue could be taken for a duplicate.
        MoreGameData::Instance = nullptr;
        AdsManager::Instance = nullptr;
    }
    // Undoes the folder a test may have set, so that its remembered files do not feed the next
    // test.
    ~CatalogueTest() override { DataFiles::SetFolder({}); }

    MoreGameData* AddCatalogue(const std::string& url) {
        Entity* go = Make("MoreGameData");
        // The object stays inactive until the address and limits are set, so the component first
        // becomes active with them in place.
        go->SetActive(false);
        MoreGameData* m = go->AddComponent<MoreGameData>();
        m->URL = url;
        m->catalogueLimits.connectTimeoutMs = 2000;
        // Short enough that a stalled download and the fallback after it fit within the four
        // seconds the server test allows.
        m->catalogueLimits.totalTimeoutMs = 1500;
        m->pictureLimits.totalTimeoutMs = 1500;
        go->SetActive(true);
        return m;
    }
    /// Steps until the catalogue and all its pictures are in (or `seconds` of wall time pass).
    bool LoadAll(MoreGameData* m, double seconds = 8) {
        auto start = std::chrono::steady_clock::now();
        for (;;) {
            bool source = !m->catalogueSource.empty() || !events.empty();
            // An empty list counts as complete here, so before any catalogue is read this is
            // already true. The source check below is what keeps that from passing as success.
            bool pictures = std::all_of(m->Icons.begin(), m->Icons.end(), [](auto& t) { return bool(t); }) &&
                            std::all_of(m->ScreenShots_Saved.begin(), m->ScreenShots_Saved.end(), [](auto& t) { return bool(t); });
            if (source && pictures && Http::ActiveTransfers() == 0 && !m->catalogueSource.empty()) return true;
            // Gives up early once nothing is left to wait for: at least two events, the last a
            // failure, no source and no transfer running. A single failure is not enough, because
            // the fallback may still be loading.
            if (!events.empty() && events.back() == "catalogue_failed:" && m->catalogueSource.empty() &&
                Http::ActiveTransfers() == 0 && events.size() >= 2) return false;
            // Measured in wall time, not frames, because the transfers depend on real time.
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            // Loading moves on between frames, so the loop must keep stepping the world for the
            // conditions above to change.
            StepFrames(1);
        }
    }
    std::vector<std::string> events;
};

// The featured-game draw keeps the game from featuring itself, but only for 31 draws.
TEST_F(CatalogueTest, TheFeaturedDrawAvoidsThisGameForThirtyOneDraws) {
    // A bare component without an entity is enough here: the draw works on the names and count set
    // by hand below.
    MoreGameData m;
    struct Case {
        std::vector<std::string> names;
        int featured;         // expected index (-1: any)
        int redraws;          // expected gameRandomCount (-1: any)
    } cases[] = {
        {{"Vornek Strike Zero"}, 0, 30},                 // only a self-named game: it stands after 31 draws
        {{"Vornek Strike 2", "Tidewalker"}, 1, -1},      // the other one, unless 31 draws all hit
        {{"Vornek Strik"}, 0, 30},                       // 12 characters: 12 positions match
        {{"Vornek Stxxxx"}, 0, 0},                       // 9 positions match: the first draw stands
        {{"Tidewalker", "Quarry Bloom"}, -1, 0},
        {{""}, 0, 0},
    };
    for (auto& c : cases) {
        m.GameName = c.names;
        // ElementLength has to follow the list size by hand, since nothing is loaded here to set
        // it; the draw must stay within the names.
        m.ElementLength = int(c.names.size());
        // The draw is random, so each case is repeated. Expecting the same count every round also
        // shows that each call starts counting again: a self-named game gives the first draw plus
        // 30 redraws, 31 in all, every time.
        for (int round = 0; round < 20; ++round) {
            m.SetGameIndex();
            if (c.featured >= 0) { EXPECT_EQ(m.gameIndex, c.featured) << c.names[0]; }
            if (c.redraws >= 0) { EXPECT_EQ(m.gameRandomCount, c.redraws) << c.names[0]; }
        }
    }
}

// The whole text must be a plain decimal number, apart from surrounding white space: "4.5 stars"
// and "1e3" both give 0. Numbers out of range are clamped instead, so "7.25" gives 5 and "-1"
// gives 0.
TEST_F(CatalogueTest, RatingsReadTheSameEverywhereAndStayInRange) {
    const std::pair<const char*, float> cases[] = {
        {"4.5", 4.5f}, {"5", 5.f}, {"0", 0.f}, {" 4.5\n", 4.5f}, {"4,5", 0.f}, {"abc", 0.f}, {"", 0.f},
        {"-1", 0.f},   {"7.25", 5.f}, {"nan", 0.f}, {"inf", 0.f}, {"1e3", 0.f}, {"4.5 stars", 0.f},
    };
    for (auto& [text, stars] : cases) EXPECT_FLOAT_EQ(MoreGameData::ParseRating(text), stars) << '"' << text << '"';
    MoreGameData m;
    m.ElementLength = 2;
    m.GameName = {"A", "B"};
    m.RattingNum = {"4.5", "5"};
    // Blank textures will do, but every list needs an entry for each game, because gameIndex
    // selects the same position in all of them.
    m.Icons.assign(2, {});
    m.ScreenShots_Saved.assign(2, {});
    m.PlayStoreLink = {"https://a", "https://b"};
    m.gameIndex = 0;
    // The rating is scaled from five stars to the range 0 to 1: 4.5 / 5 = 0.9, and 5 / 5 = 1 for
    // the second game.
    EXPECT_FLOAT_EQ(m.LoadingData().rateValue, 0.9f);
    m.gameIndex = 1;
    EXPECT_FLOAT_EQ(m.LoadingData().rateValue, 1.f);
}

// With no address to reach, the shipped catalogue fills everything, pictures included.
TEST_F(CatalogueTest, TheBundledCatalogueFillsOffline) {
    MoreGameData* m = AddCatalogue("");
    ASSERT_TRUE(LoadAll(m));
    EXPECT_EQ(m->catalogueSource, "bundled");
    EXPECT_GE(m->ElementLength, 5);
    EXPECT_EQ(m->AccountTitle, "Tallow Bay Games");
    for (int i = 0; i < m->ElementLength; ++i) {
        // A width of 1 would mean that a blank had been put in place of a shipped picture that
        // failed to load.
        EXPECT_GT(m->Icons[i].width(), 1) << m->GameName[i];
        EXPECT_GT(m->ScreenShots_Saved[i].width(), 1) << m->GameName[i];
        EXPECT_TRUE(m->PlayStoreLink[i].starts_with("https://")) << m->GameName[i];
    }
    // Exactly one event: with no address there is no download to fail, so no failure may be
    // reported before the bundled load.
    EXPECT_EQ(events, std::vector<std::string>{"catalogue_loaded:bundled"});
    m->SetGameIndex();
    EXPECT_TRUE(m->IsReady());
    EXPECT_NE(m->GameName[m->gameIndex], "Vornek Strike");
}

// A served catalogue wins, is remembered in the data folder, and is used from there when the
// server is gone; an entry that lacks a child is skipped, not the whole catalogue.
TEST_F(CatalogueTest, ADownloadedCatalogueIsRememberedAndPreferred) {
    auto dir = TempAssets() / "data";
    // Set before the catalogue is added, so that the first load already has a folder to save into.
    DataFiles::SetFolder(dir);
    std::string png = GoodPng();
    std::string games;  // served by reference: declared before the server
    // Held by pointer so that the test can destroy it halfway through and make the address
    // unreachable.
    auto server = std::make_unique<LoopbackServer>();
    std::string base = server->Start();
    // Filled in only after Start, because the picture addresses contain the port the system
    // picked.
    games = GameXml("First Light", base + "/a.png", base + "/b.png", "3.5") +
                        "<Game><GameName>No Icon</GameName></Game>" +
                        GameXml("Second Wind", base + "/a.png", base + "/b.png", "4");
    server->server.Get("/catalogue.xml", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(Catalogue(games), "application/xml");
    });
    server->server.Get("/a.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    server->server.Get("/b.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });

    MoreGameData* m = AddCatalogue(base + "/catalogue.xml");
    ASSERT_TRUE(LoadAll(m));
    EXPECT_EQ(m->catalogueSource, "network");
    // The middle entry leaves no gap: Second Wind moves up to index 1 in the names, and its icon
    // is checked at that same index below.
    EXPECT_EQ(m->GameName, (std::vector<std::string>{"First Light", "Second Wind"}));
    // The log counts entries from 1, so the incomplete middle one is entry 2.
    EXPECT_TRUE(log.Contains("more-games entry 2 lacks GameScreenshot, GameIcon"));
    EXPECT_GT(m->Icons[1].width(), 1);
    // Destroying the server stops it and joins its thread, so nothing answers at this address
    // during the second load.
    server.reset();  // the server goes away

    // The first catalogue must be gone before the second is added, since only the first living one
    // is kept.
    world.Destroy(m->entity());
    StepFrames(1);
    // LoadAll judges progress by these events, so those of the first load must not count towards
    // the second.
    events.clear();
    MoreGameData* again = AddCatalogue(base + "/catalogue.xml");
    ASSERT_TRUE(LoadAll(again));
    EXPECT_EQ(again->catalogueSource, "cache");
    EXPECT_EQ(again->GameName, (std::vector<std::string>{"First Light", "Second Wind"}));
    EXPECT_GT(again->Icons[0].width(), 1) << "pictures come from the data folder too";
    EXPECT_GT(again->ScreenShots_Saved[1].width(), 1);
}

// Hostile or broken servers: each case ends within its time limit with a clear line, the game
// keeps running, and the catalogue falls back to the shipped one (or the picture to a blank).
TEST_F(CatalogueTest, HostileServersAreBoundedAndFallBack) {
    std::string png = GoodPng();
    std::string huge60000 = png;
    // In a PNG these offsets follow the 8-byte signature, the chunk length and the chunk type:
    // four bytes of width, then four of height. The pixel data still belongs to the small picture,
    // so the refusal has to come from the claimed size.
    for (int i = 16; i < 24; ++i) huge60000[i] = "\x00\x00\xea\x60\x00\x00\xea\x60"[i - 16];  // IHDR 60000 x 60000
    // Atomic because the server's threads increment it while the test thread reads it at the end.
    std::atomic<int> loopHits{0};  // served by reference: declared before the server
    // Rewritten by the test thread for each picture case. That happens only between loads, after
    // LoadAll has seen no active transfers, so no handler should be reading it at that moment.
    std::string pictureCatalogue;
    LoopbackServer server;
    std::string base = server.Start();
    auto& s = server.server;
    auto& stopping = server.stopping;
    s.Get("/slow", [&](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("application/xml", [&](size_t, httplib::DataSink& sink) {
            // One byte every 50 ms for 100 rounds lasts about 5 seconds. Data keeps arriving, so a
            // limit on silence alone would not trigger; the 1500 ms total limit has to end it.
            for (int i = 0; i < 100 && !stopping && sink.is_writable(); ++i) {
                sink.write("<", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            sink.done();
            return true;
        });
    });
    s.Get("/endless", [&](const httplib::Request&, httplib::Response& r) {
        r.set_chunked_content_provider("application/xml", [&](size_t, httplib::DataSink& sink) {
            std::string block(64 * 1024, 'x');
            // Returning false ends the response. Without this check the provider would go on
            // producing data, and stopping the server would wait for it.
            if (stopping || !sink.is_writable()) return false;
            // Each block is 65536 bytes, so eight reach the 524288-byte limit exactly and the
            // ninth goes over it.
            sink.write(block.data(), block.size());
            return true;
        });
    });
    s.Get("/loop", [&](const httplib::Request&, httplib::Response& r) {
        ++loopHits;
        r.set_redirect("/loop");
    });
    s.Get("/to-file", [&](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
    s.Get("/to-ftp", [&](const httplib::Request&, httplib::Response& r) { r.set_redirect("ftp://127.0.0.1/x.xml"); });
    s.Get("/big.xml", [&](const httplib::Request&, httplib::Response& r) {
        // 600 * 1024 is 614400 bytes of well-formed XML, so only the 524288-byte limit can refuse
        // it.
        r.set_content(Catalogue(std::string(600 * 1024, ' ')), "application/xml");
    });
    s.Get("/deep.xml", [&](const httplib::Request&, httplib::Response& r) {
        std::string open, close;
        // The 200 levels are properly closed and follow a complete game, which leaves the depth as
        // the only reason to refuse the document.
        for (int i = 0; i < 200; ++i) open += "<a>", close += "</a>";
        r.set_content(Catalogue(GameXml("Deep", "x", "y") + open + close), "application/xml");
    });
    s.Get("/dtd.xml", [&](const httplib::Request&, httplib::Response& r) {
        // Fully expanded, the entity would be only 5 * 10 = 50 characters. The refusal must
        // therefore come from the declaration itself, not from the size of the expansion.
        r.set_content("<?xml version=\"1.0\"?><!DOCTYPE MoreGames [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                      "<MoreGames><Android><AccountName>&b;</AccountName>" + GameXml("E", "x", "y") + "</Android></MoreGames>",
                      "application/xml");
    });
    s.Get("/garbage.xml", [&](const httplib::Request&, httplib::Response& r) { r.set_content("<MoreGames><Andr", "text/plain"); });
    s.Get("/no-account.xml", [&](const httplib::Request&, httplib::Response& r) {
        // The game is complete, so this shows that a missing account name rejects the whole
        // catalogue, unlike a game that lacks a child.
        r.set_content(Catalogue(GameXml("A", "x", "y"), ""), "application/xml");
    });
    // Pictures
    s.Get("/huge.png", [&](const httplib::Request&, httplib::Response& r) {
        // Keeps the real PNG signature, so the 3145728 bytes fail on size and not on format.
        r.set_content(png.substr(0, 8) + std::string(3u << 20, 'x'), "image/png");
    });
    s.Get("/claims-60000.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(huge60000, "image/png"); });
    // The first half still holds the signature and header, so the picture is recognised as a PNG
    // and fails only in decoding.
    s.Get("/truncated.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png.substr(0, png.size() / 2), "image/png"); });
    s.Get("/not-image.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content("<html>hello</html>", "text/html"); });
    // This covers the picture; /missing.xml has no handler at all, and the server answers 404 for
    // it by itself.
    s.Get("/missing.png", [&](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/good.png", [&](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    s.Get("/pictures.xml", [&](const httplib::Request&, httplib::Response& r) { r.set_content(pictureCatalogue, "application/xml"); });

    int closedPort;
    {
        // Starting a server and letting it go out of scope gives a port that was just free and has
        // no listener, so connecting to it is refused.
        LoopbackServer closed;
        std::string b = closed.Start();
        // Searches from the end because the address has an earlier colon after "http".
        closedPort = std::stoi(b.substr(b.rfind(':') + 1));
    }

    struct Case {
        const char* what;
        // A value starting with "http" is used as a complete address; anything else is appended to
        // the loopback base.
        std::string catalogue;  // catalogue path, or the icon's path when `picture`
        bool picture;
        // Matched as part of a message, so "onnect" accepts both "Connect" and "connect".
        const char* line;       // expected in the log
    } cases[] = {
        {"slow drip", "/slow", false, "timed out"},
        {"endless body", "/endless", false, "larger than 524288 bytes"},
        {"redirect loop", "/loop", false, "more than 3 redirects"},
        {"redirect to a file", "/to-file", false, "redirected to a refused address"},
        {"redirect to ftp", "/to-ftp", false, "redirected to a refused address"},
        {"oversized XML", "/big.xml", false, "larger than 524288 bytes"},
        {"deep XML", "/deep.xml", false, "nested deeper than"},
        {"DTD with entities", "/dtd.xml", false, "document type declaration"},
        {"not XML", "/garbage.xml", false, "not well-formed"},
        {"no account", "/no-account.xml", false, "no MoreGames/Android/AccountName"},
        {"404", "/missing.xml", false, "HTTP 404"},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x.xml", false, "onnect"},
        {"plain http elsewhere", "http://192.0.2.1/x.xml", false, "plain http is only allowed to this machine"},
        {"picture over its cap", "/huge.png", true, "larger than 2097152 bytes"},
        {"PNG claiming 60000 x 60000", "/claims-60000.png", true, "60000 x 60000 pixels"},
        {"truncated PNG", "/truncated.png", true, "cannot be decoded"},
        {"not an image", "/not-image.png", true, "not a PNG or JPEG"},
        {"picture 404", "/missing.png", true, "HTTP 404"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case; otherwise a line or event from an earlier server could satisfy
        // this one's checks.
        log.Clear();
        events.clear();
        std::string url = c.catalogue.starts_with("http") ? c.catalogue : base + c.catalogue;
        if (c.picture) {
            // Only the icon is bad. The good screenshot beside it shows that one failed picture
            // does not affect the other.
            pictureCatalogue = Catalogue(GameXml("Pictured", base + c.catalogue, base + "/good.png"));
            url = base + "/pictures.xml";
        }
        auto start = std::chrono::steady_clock::now();
        MoreGameData* m = AddCatalogue(url);
        // The six seconds stop a hang from blocking the test, while the tighter four-second check
        // below is the actual requirement.
        ASSERT_TRUE(LoadAll(m, 6.0));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 4.0) << "bounded in time";
        EXPECT_TRUE(log.Contains(c.line)) << "expected a line with: " << c.line << [&] {
            std::string all;
            for (auto& l : log.lines) all += "\n  " + l.message;
            return all;
        }();
        if (c.picture) {
            // A bad picture must not discard the catalogue that named it, so the source stays the
            // network.
            EXPECT_EQ(m->catalogueSource, "network");
            EXPECT_EQ(m->Icons[0].width(), 1) << "a blank stands in for the bad picture";
            EXPECT_GT(m->ScreenShots_Saved[0].width(), 1);
            m->SetGameIndex();
            EXPECT_TRUE(m->IsReady());
        } else {
            EXPECT_EQ(m->catalogueSource, "bundled");
            // The order matters: the download is reported as failed first, and the bundled load
            // comes last.
            EXPECT_EQ(events.front(), "catalogue_failed:");
            EXPECT_EQ(events.back(), "catalogue_loaded:bundled");
        }
        // Bad input from a server must be logged below error level. The front() call is evaluated
        // only when the check fails, and then the list has an entry.
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        // Destroyed and stepped so that the next case's catalogue is not a second one beside a
        // living first.
        world.Destroy(m->entity());
        StepFrames(1);
    }
    // Only one case uses /loop, so 1 + 3 = 4 requests is exact; a fifth would mean the limit let
    // one more redirect through.
    EXPECT_EQ(loopHits, 4) << "the first request and three redirects";
}

TEST_F(CatalogueTest, TheBannerWaitsWhileTheInterstitialCopyIsShown) {
    Entity* canvas = Make("Canvas");
    AdsManager* ads = Make("AdsManager")->AddComponent<AdsManager>();
    ads->SetCanvas(canvas);
    MoreGameData* m = AddCatalogue("");
    Entity* interstitialTemplate = Make("InterstitialBottomTemplate");
    Entity* bannerTemplate = Make("BannerBottomTemplate");
    // The templates stay hidden; the copy made from one must be switched on, as checked below.
    interstitialTemplate->SetActive(false);
    bannerTemplate->SetActive(false);
    m->InterstitialBottom = interstitialTemplate;
    m->BannerBottom = bannerTemplate;
    m->ShowMoreGamesInterstitial();
    ASSERT_TRUE(m->tempInterstitial);
    EXPECT_EQ(m->tempInterstitial->transform()->parent(), canvas->transform());
    EXPECT_TRUE(m->tempInterstitial->activeSelf());
    m->ShowMoreGamesBanner();
    // The request is recorded even though no banner is made, which is why the next call also does
    // nothing.
    EXPECT_TRUE(m->IsBanner);
    EXPECT_FALSE(m->tempBanner) << "no banner over the interstitial";
    m->HideMoreGamesInterstitial();
    // The copy is checked only after a frame, so its removal need not be immediate.
    StepFrames(1);
    EXPECT_FALSE(m->tempInterstitial);
    m->ShowMoreGamesBanner();
    EXPECT_FALSE(m->tempBanner) << "IsBanner is still on: nothing until it is hidden";
    // Hiding clears the flag even with no banner on screen; only then does the next request make a
    // copy.
    m->HideMoreGamesBanner();
    m->ShowMoreGamesBanner();
    EXPECT_TRUE(m->tempBanner);
}

TEST_F(CatalogueTest, OnlyTheFirstCatalogueLivesAndOnlyHttpsStoreAddressesOpen) {
    MoreGameData* first = AddCatalogue("");
    MoreGameData* second = AddCatalogue("");
    Entity* secondObject = second->entity();
    // The duplicate gets a frame to go away, and it is not used after this point.
    StepFrames(1);
    EXPECT_EQ(MoreGameData::Instance.get(), first);
    EXPECT_EQ(Entity::Find("MoreGameData"), first->entity());
    (void)secondObject;
    // The list may already hold entries from before, so the checks compare against this count
    // instead of zero.
    std::size_t opened = Application::OpenedURLs().size();
    for (const char* url : {"javascript:alert(1)", "http://store.example/x", "file:///etc/passwd", "market://details?id=x"})
        first->OpenUrl(url);
    EXPECT_EQ(Application::OpenedURLs().size(), opened);
    first->OpenUrl("https://store.example/x");
    // Stops the test here if nothing was opened, because back() on an empty list is undefined.
    ASSERT_EQ(Application::OpenedURLs().size(), opened + 1);
    EXPECT_EQ(Application::OpenedURLs().back(), "https://store.example/x");
}

}  // namespace
}  // namespace vk::test
