#pragma once
// MoreGameData: the more-games catalogue. Once per run it fetches the publisher's catalogue
// (XML) from `URL` and every game's icon and screenshot, and serves the cross-promotion
// panels: the featured-game draw that avoids this game, its record for the loading panel,
// and two self-promotion overlays laid over the advert service's canvas. Kept across scene
// loads; the first one is `Instance`, a later copy destroys itself.
//
// Where the catalogue comes from, in order: the network; else the last good download kept in
// the data folder; else the catalogue shipped in assets/catalogue (its pictures are named
// relative to that folder). Outside text and pictures are bounded by the limits below.
#include <string>
#include <vector>

#include "platform/net/Http.h"
#include "platform/net/ImageDecode.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Routine.h"
#include "platform/xml/XmlDocument.h"
#include "services/MoreGames_Loading.h"

class MoreGameData : public vk::Behaviour {
public:
    static inline vk::Ref<MoreGameData> Instance;

    /// Games kept from one catalogue; later ones are dropped with a log line.
    static constexpr int kMaxGames = 32;

    std::string URL;
    std::vector<std::string> GameIcon, GameScreenshot, PlayStoreLink, GameName, RattingNum;
    vk::XmlDocument xmlDocLocal;
    std::vector<vk::XmlNode> Game;
    std::vector<vk::Texture> Icons, ScreenShots_Saved;
    std::string AccountTitle;
    int ElementLength = 0;
    int count = 0;
    int gameIndex = 0;
    int gameRandomCount = 0;
    vk::Ref<vk::Entity> InterstitialTop, InterstitialBottom;
    bool IsIntertitial = false;
    vk::Ref<vk::Entity> tempInterstitial;
    vk::Ref<vk::Entity> BannerTop, BannerBottom;
    bool IsBanner = false;
    vk::Ref<vk::Entity> tempBanner;

    /// The shipped catalogue, relative to the assets folder.
    std::string bundledCatalogue = "catalogue/catalogue.xml";
    /// Limits on outside input (tests shorten the times).
    vk::HttpLimits catalogueLimits{};
    vk::HttpLimits pictureLimits{.maxBytes = 2u << 20};
    vk::ImageLimits imageLimits{};
    /// "network", "cache" or "bundled" once a catalogue is in; empty before or when none could be read.
    std::string catalogueSource;

    /// The featured game's icon has arrived.
    bool IsReady() const;
    /// Chooses the featured game, avoiding this game's own (31 draws at most).
    void SetGameIndex();
    /// The featured game's record.
    Ostrel::MoreGames_Loading::Data LoadingData() const;
    /// The rating text as a number of stars, read the same in every locale; 0 when it is not a
    /// number, clamped to 0–5.
    static float ParseRating(const std::string& text);

    void ShowMoreGamesInterstitial();
    void HideMoreGamesInterstitial();
    void ShowMoreGamesBanner();
    void HideMoreGamesBanner();
    /// Opens a store or web address in the browser: only https addresses open.
    void OpenUrl(const std::string& url);
    static void OpenStoreAddress(const std::string& url);

    void OnCreate() override;
    void Start() override;

private:
    vk::Routine StartUp();
    vk::Routine DownloadPicture(int index, bool icon);
    /// Takes a catalogue's text: fills the arrays and returns true, or says why not.
    bool Accept(const std::string& text, std::string& why);
    std::string PictureAddress(const std::string& text) const;
    bool duplicate_ = false;
};
