#pragma once
// The local mediation service: no network. Interstitials are full-screen house adverts for a
// game of the more-games catalogue (picture, name, rating; closable after `closableSeconds`);
// rewarded videos are a countdown screen of `videoSeconds` that pays when it runs out and
// pays nothing when closed early. Fill, load delay, failures and early closing are settings,
// so every path of the game's adapter can be exercised. All timing is in real seconds (the
// game is often paused under an advert). Screens live on a kept canvas above every other.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/object/Ref.h"

namespace vk {

class Entity;
class Text;
class Image;

struct LocalAdsSettings {
    bool interstitialFill = true;   ///< Loads succeed (else each load fails after the delay).
    float loadSeconds = 0.5f;       ///< Real seconds a load takes.
    bool failShows = false;         ///< Showing fails (show-failed notification) instead of opening.
    bool rewardedAvailable = true;  ///< A rewarded video is available (again `loadSeconds` after one).
    float videoSeconds = 5.f;       ///< Length of the rewarded countdown.
    float closableSeconds = 2.f;    ///< The interstitial's close button appears after this.
    bool skipVideos = false;        ///< The viewer closes every video at once (no reward).
};

class LocalAdsService final : public AdsService {
public:
    LocalAdsService();
    ~LocalAdsService() override;

    LocalAdsSettings settings;

    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void ValidateIntegration() override;
    void SetListener(AdsListener listener) override { listener_ = std::move(listener); }

    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    bool IsBannerShown() const override;

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return interstitial_ == Slot::Ready; }
    void ShowInterstitial(const std::string& placement) override;
    bool IsInterstitialShowing() const override { return interstitial_ == Slot::Showing; }

    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo(const std::string& placement) override;
    bool IsRewardedVideoShowing() const override { return bool(videoScreen_); }
    int AddRewardedHandler(std::function<void()> handler) override;
    void RemoveRewardedHandler(int id) override;
    int rewardedHandlerCount() const override;

    void SetHouseAdvertSource(std::function<HouseAdvert()> source) override { houseSource_ = std::move(source); }

    /// The viewer's buttons (the screens call these; tests may too).
    void CloseInterstitial();
    void CloseRewardedVideo();
    /// Advances loads and countdowns (the kept driver object calls it every frame).
    void Tick(float realSeconds);
    /// Seconds left on the rewarded countdown (0 when none is showing).
    float videoSecondsLeft() const { return videoLeft_; }
    /// Interstitials shown so far (for tests and the bot summary).
    int interstitialsShown() const { return shown_; }

private:
    enum class Slot { Empty, Loading, Ready, Showing };
    void Notify(const std::function<void()>& fn) { if (fn) fn(); }
    Entity* Root();
    HouseAdvert NextHouseAdvert();
    void BuildInterstitialScreen(const HouseAdvert& ad);
    void BuildVideoScreen();
    void PayReward();

    AdsListener listener_;
    std::function<HouseAdvert()> houseSource_;
    std::string appKey_;
    std::vector<std::string> units_;
    Slot interstitial_ = Slot::Empty;
    float interstitialLoadLeft_ = 0.f;
    float closableLeft_ = 0.f;
    float rewardedCooldown_ = 0.f;
    float videoLeft_ = 0.f;
    bool bannerLoaded_ = false, bannerShown_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    int shown_ = 0;
    std::vector<std::pair<int, std::function<void()>>> rewardedHandlers_;
    int nextHandlerId_ = 0;

    Ref<Entity> root_;
    Ref<Entity> interstitialScreen_, videoScreen_, banner_;
    Ref<Entity> closeButton_;
    Ref<Text> closeCountdown_, videoCountdown_;
    Ref<Image> videoBar_;
};

}  // namespace vk
