#pragma once
// AdsManager: the game's one door to the advert and analytics services. Screens ask it for
// interstitial adverts at their placements, for rewarded videos (the reward goes back to
// every handler subscribed to OnRewardedVideoCallBack), and log named analytics events
// through it. It keeps itself across scene loads; the first one created is `Instance`.
//
// Until the mediation service is wired in, a local stand-in answers: interstitials are
// never ready, a rewarded video is available when `standInRewardedAvailable` is set and
// ends `standInVideoSeconds` (real time) later with `standInResult`. Analytics events go to
// the debug log and the trace ("analytics" with "name").
#include <functional>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/runtime/Reflection.h"

enum class RewardType { Cash = 0, Gold = 1, Coins = 2, Grenades = 3, Health = 4 };
VORNEK_ENUM(RewardType, Cash, Gold, Coins, Grenades, Health)

enum class RewardVideoResults { Completed = 0, Skipped = 1, Failed = 2 };
VORNEK_ENUM(RewardVideoResults, Completed, Skipped, Failed)

class AdsManager : public vk::Behaviour {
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

    static inline vk::Ref<AdsManager> Instance;

    std::string mediationAppKey;
    bool testMode = false;
    vk::Ref<vk::Entity> canvasObj;
    RewardVideoResults _rewardVideoResults = RewardVideoResults::Completed;
    RewardType _rewardType = RewardType::Cash;
    int _rewardValue = 0;
    RewardedVideoEvent OnRewardedVideoCallBack;

    // ---- the local stand-in for the mediation service ----
    bool standInInterstitialReady = false;  ///< Placements show an interstitial (logged) when set.
    bool standInRewardedAvailable = true;   ///< A rewarded video can be shown.
    RewardVideoResults standInResult = RewardVideoResults::Completed;  ///< How the next video ends.
    float standInVideoSeconds = 0.5f;       ///< Real seconds a video lasts.

    // ---- placements: each shows an interstitial when one is ready ----
    void OnLoading() { ShowIntersitialAd(); }
    void OnHomeButton() { ShowIntersitialAd(); }
    void OnNextButton() { ShowIntersitialAd(); }
    void OnReplayButton() { ShowIntersitialAd(); }
    void OnGamePause() { ShowIntersitialAd(); }
    void OnGameFail() { ShowIntersitialAd(); }
    void OnGameComplete() { ShowIntersitialAd(); }
    void OnMoreGames() { ShowIntersitialAd(); }
    void OnExitScreen() { ShowIntersitialAd(); }
    void OnSettingsScreen() { ShowIntersitialAd(); }

    void ShowIntersitialAd();
    /// Shows a rewarded video when one is available; the reward reaches the subscribed handlers.
    void ShowRewardedVideo(RewardType rewardType, int rewardAmount);
    /// Logs an analytics event with that name and no parameters.
    void SetEvent(const std::string& EventName);
    void SetEventWithParam(const std::string& ScreenName, const std::string& EventName, int value);
    void SetCanvas(vk::Entity* canvas) { canvasObj = canvas; }
    vk::Entity* GetCanvas() const { return canvasObj.get(); }

    void OnCreate() override;
    void Start() override;

private:
    /// The service told us the viewer earned the reward.
    void RewardedVideoAdRewardedEvent();
    vk::Routine PlayStandInVideo();
    int interstitialsShown_ = 0;
};
