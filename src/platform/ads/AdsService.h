#pragma once
// The advert mediation service as the game sees it: one interface that the local house
// service implements today and a real network's SDK could implement later. Every call and
// every notification happens on the main thread. The game reaches it through Ads::Get();
// a world that has none installed gets the local service on first use.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Reflection.h"
#include "platform/ui/Sprite.h"

namespace vk {

enum class BannerPosition { Top, Bottom };
VORNEK_ENUM(BannerPosition, Top, Bottom)

/// One game of the more-games catalogue, as a house advert shows it.
struct HouseAdvert {
    Sprite picture;          ///< Screenshot (or icon); absent draws a plain panel.
    std::string name;        ///< The game's name.
    float rating = 0.f;      ///< Out of 5, already clamped.
    std::string link;        ///< Store address (https only is opened).
};

/// The service's notifications. Unset ones are simply not called.
struct AdsListener {
    std::function<void()> bannerLoaded, bannerLoadFailed, bannerClicked, bannerScreenPresented,
        bannerScreenDismissed, bannerLeftApplication;
    std::function<void()> interstitialReady, interstitialLoadFailed, interstitialShowSucceeded,
        interstitialShowFailed, interstitialClicked, interstitialOpened, interstitialClosed;
    std::function<void()> rewardedOpened, rewardedClosed, rewardedStarted, rewardedEnded, rewardedShowFailed;
    std::function<void(bool available)> rewardedAvailabilityChanged;
};

class AdsService {
public:
    virtual ~AdsService() = default;

    /// Starts the service with the application key and the advert units it will serve.
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    /// Logs whether the set-up is complete (keys, units, listener).
    virtual void ValidateIntegration() = 0;
    /// Replaces the notification handlers.
    virtual void SetListener(AdsListener listener) = 0;

    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    virtual bool IsBannerShown() const = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Shows the loaded interstitial full-screen; `placement` is for the trace.
    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual bool IsInterstitialShowing() const = 0;

    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    virtual bool IsRewardedVideoShowing() const = 0;
    /// The "viewer earned the reward" notification: several handlers may listen; returns an
    /// id for RemoveRewardedHandler. A handler may remove itself while it runs.
    virtual int AddRewardedHandler(std::function<void()> handler) = 0;
    virtual void RemoveRewardedHandler(int id) = 0;
    virtual int rewardedHandlerCount() const = 0;

    /// Where house adverts come from (the more-games catalogue sets it); null: plain panels.
    virtual void SetHouseAdvertSource(std::function<HouseAdvert()> source) = 0;
};

namespace Ads {
/// The current world's mediation service, installing the local one when none is.
AdsService& Get();
/// Installs another implementation (a network SDK, a test double) into the current world.
AdsService& Install(std::unique_ptr<AdsService> service);
}  // namespace Ads

}  // namespace vk
