#pragma once
// AdsManager: the game's one door to the advert and analytics services. Screens ask it for
// interstitial adverts at their placements, for rewarded videos (the reward goes back to
// every handler subscribed to OnRewardedVideoCallBack), and log named analytics events
// through it. It keeps itself across scene loads; the first one created is `Instance`.
//
// The services are the platform's (platform/ads): today the local house-advert service and
// the local analytics log; the stand-in fields below configure the local service.
#include <functional>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"

enum class RewardType { Cash = 0, Gold = 1, Coins = 2, Grenades = 3, Health = 4 };
VORNEK_ENUM(RewardType, Cash, Gold, Coins, Grenades, Health)

enum class RewardVideoResults { Completed = 0, Skipped = 1, Failed = 2 };
VORNEK_ENUM(RewardVideoResults, Completed, Skipped, Failed)

/// The ten interstitial placements; AdsManager provides them as its own operations.
class AdsPlacement {
public:
    virtual ~AdsPlacement() = default;
    virtual void OnLoading() = 0;
    virtual void OnHomeButton() = 0;
    virtual void OnNextButton() = 0;
    virtual void OnReplayButton() = 0;
    virtual void OnGamePause() = 0;
    virtual void OnGameFail() = 0;
    virtual void OnGameComplete() = 0;
    virtual void OnMoreGames() = 0;
    virtual void OnExitScreen() = 0;
    virtual void OnSettingsScreen() = 0;
};

class AdsManager : public vk::Behaviour, public AdsPlacement {
public:
    /// A reward handler: (result, reward type, reward value).
    using OnRewardedVideo = std::function<void(RewardVideoResults, RewardType, int)>;

    /// Handlers told about a reward. Each is held at most once, keyed by the object that owns
    /// it and a name; a handler whose owner is gone is dropped instead of being told.
    class RewardedVideoEvent {
    public:
        /// Subscribes; a handler already held (same owner and name) changes nothing.
        void Add(vk::Object* owner, const std::string& name, OnRewardedVideo handler);
        void Remove(vk::Object* owner, const std::string& name);
        bool Contains(vk::Object* owner, const std::string& name) const;
        int size() const;
        /// Tells every live handler, in subscription order.
        void Fire(RewardVideoResults result, RewardType type, int value);

    private:
        struct Entry {
            vk::Ref<vk::Object> owner;
            vk::Object* ownerKey = nullptr;  // identity only: never dereferenced
            std::string name;
            OnRewardedVideo handler;
        };
        std::vector<Entry> entries_;
    };

    /// The application key used when `testMode` is on (nine lower-case hex characters).
    static constexpr const char* kTestAppKey = "8545d445d";

    static inline vk::Ref<AdsManager> Instance;

    std::string mediationAppKey;
    bool testMode = false;
    vk::BannerPosition bannerPosition = vk::BannerPosition::Bottom;
    vk::Ref<vk::Entity> canvasObj;
    RewardVideoResults _rewardVideoResults = RewardVideoResults::Completed;
    RewardType _rewardType = RewardType::Cash;
    int _rewardValue = 0;
    RewardedVideoEvent OnRewardedVideoCallBack;

    // ---- settings of the local mediation service (ignored by any other service) ----
    bool standInInterstitialReady = true;  ///< Interstitial loads fill (else each load fails).
    bool standInRewardedAvailable = true;  ///< A rewarded video can be shown.
    bool standInSkipVideos = false;        ///< Every video is closed before its end (no reward).
    float standInLoadSeconds = 0.5f;       ///< Real seconds an advert takes to load.
    float standInVideoSeconds = 5.f;       ///< Real seconds a rewarded video lasts.

    // ---- placements: each shows an interstitial when one is ready ----
    void OnLoading() override { Placement("OnLoading"); }
    void OnHomeButton() override { Placement("OnHomeButton"); }
    void OnNextButton() override { Placement("OnNextButton"); }
    void OnReplayButton() override { Placement("OnReplayButton"); }
    void OnGamePause() override { Placement("OnGamePause"); }
    void OnGameFail() override { Placement("OnGameFail"); }
    void OnGameComplete() override { Placement("OnGameComplete"); }
    void OnMoreGames() override { Placement("OnMoreGames"); }
    void OnExitScreen() override { Placement("OnExitScreen"); }
    void OnSettingsScreen() override { Placement("OnSettingsScreen"); }

    /// Shows an interstitial when the mediation service has one ready; otherwise nothing.
    void ShowIntersitialAd();
    /// Shows a rewarded video when one is available; the reward reaches the subscribed handlers.
    void ShowRewardedVideo(RewardType rewardType, int rewardAmount);
    /// Logs an analytics event with that name and no parameters.
    void SetEvent(const std::string& EventName);
    void SetEventWithParam(const std::string& ScreenName, const std::string& EventName, int value);
    void ShowBanner();
    void HideBanner();
    void SetCanvas(vk::Entity* canvas) { canvasObj = canvas; }
    vk::Entity* GetCanvas() const { return canvasObj.get(); }

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;

private:
    void Placement(const char* name);
    /// The service told us the viewer earned the reward.
    void RewardedVideoAdRewardedEvent();
    void ApplyStandInSettings();
    int rewardSubscription_ = 0;  // id of our handler on the service's reward notification; 0: none
    std::string placement_ = "ShowIntersitialAd";
};
