/*
 * Puts adverts and analytics behind one object that survives scene changes; only the object held
 * in Instance starts the services. Interstitials are loaded ahead and shown only when ready, with
 * the listener asking for another once one closes. A rewarded video takes a longer way: the
 * request stores the reward and subscribes to the service, whose callback then passes the stored
 * reward to the handlers registered in the event list.
 */
#include "services/AdsManager.h"

#include "platform/ads/AnalyticsService.h"
#include "platform/ads/LocalAdsService.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

namespace {
// The null pointer serves only to select the enum's table by type.
std::string NameOf(RewardType t) { return VkEnumInfo(static_cast<RewardType*>(nullptr)).NameOf(int(t)); }
}  // namespace

VORNEK_REFLECT(AdsManager,
    FIELD(mediationAppKey), FIELD(testMode), FIELD(bannerPosition), FIELD(canvasObj),
    FIELD(standInInterstitialReady), FIELD(standInRewardedAvailable), FIELD(standInSkipVideos),
    FIELD(standInLoadSeconds), FIELD(standInVideoSeconds),
    METHOD(OnLoading), METHOD(OnHomeButton), METHOD(OnNextButton), METHOD(OnReplayButton), METHOD(OnGamePause),
    METHOD(OnGameFail), METHOD(OnGameComplete), METHOD(OnMoreGames), METHOD(OnExitScreen), METHOD(OnSettingsScreen),
    METHOD(ShowIntersitialAd), METHOD(SetEvent), METHOD(ShowBanner), METHOD(HideBanner));

// ---- the reward event ------------------------------------------------------------------

void AdsManager::RewardedVideoEvent::Add(vk::Object* owner, const std::string& name, OnRewardedVideo handler) {
    // The same live owner and name are taken once; a repeat keeps the first handler.
    if (Contains(owner, name)) return;
    entries_.push_back({vk::Ref<vk::Object>(owner), owner, name, std::move(handler)});
}

void AdsManager::RewardedVideoEvent::Remove(vk::Object* owner, const std::string& name) {
    // Compares the plain pointer, so an entry can still be matched after its Ref has gone empty.
    std::erase_if(entries_, [&](const Entry& e) { return e.ownerKey == owner && e.name == name; });
}

bool AdsManager::RewardedVideoEvent::Contains(vk::Object* owner, const std::string& name) const {
    for (auto& e : entries_)
        if (e.ownerKey == owner && e.name == name && e.owner) return true;
    return false;
}

int AdsManager::RewardedVideoEvent::size() const {
    int n = 0;
    for (auto& e : entries_) n += e.owner ? 1 : 0;
    return n;
}

void AdsManager::RewardedVideoEvent::Fire(RewardVideoResults result, RewardType type, int value) {
    // A handler whose screen is gone is dropped, never told.
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    // A copy: handlers remove themselves while they run.
    std::vector<Entry> now = entries_;
    // The owner is tested again because an earlier handler may have destroyed it. Handlers added
    // during the run wait for the next Fire.
    for (auto& e : now)
        if (e.owner && e.handler) e.handler(result, type, value);
}

// ---- life ------------------------------------------------------------------------------------

void AdsManager::OnCreate() {
    if (!Instance) Instance = this;
    vk::Object::KeepAcrossScenes(entity());
}

void AdsManager::OnEnable() {
    // Only three notifications act: a failed load, a failed show and a closed interstitial
    // each ask for the next one at once. The handlers hold no pointer to this object.
    vk::AdsListener l;
    auto loadNext = [] { vk::Ads::Get().LoadInterstitial(); };
    l.interstitialLoadFailed = loadNext;
    l.interstitialShowFailed = loadNext;
    l.interstitialClosed = loadNext;
    vk::Ads::Get().SetListener(std::move(l));
}

void AdsManager::Start() {
    if (Instance.get() != this) return;  // only the live adapter sets the services up
    ApplyStandInSettings();
    vk::AdsService& ads = vk::Ads::Get();
    // Has to come before Init, which takes the key.
    if (testMode) mediationAppKey = kTestAppKey;
    ads.Init(mediationAppKey, {"banner", "interstitial", "rewardedVideo"});
    ads.ValidateIntegration();
    ads.LoadBanner(bannerPosition);
    ads.LoadInterstitial();

    vk::AnalyticsService& analytics = vk::Analytics::Get();
    analytics.SetCollectionEnabled(true);
    analytics.SetUserProperty("sign_up_method", "Google");
    analytics.SetSessionTimeoutSeconds(30 * 60);
    SetEvent(vk::Analytics::kLoginEvent);
}

// Does nothing when another ads service is in place. It runs again before each interstitial or
// rewarded request, so changed fields reach the local service without a restart.
void AdsManager::ApplyStandInSettings() {
    auto* local = dynamic_cast<vk::LocalAdsService*>(&vk::Ads::Get());
    if (!local) return;
    local->settings.interstitialFill = standInInterstitialReady;
    local->settings.rewardedAvailable = standInRewardedAvailable;
    local->settings.skipVideos = standInSkipVideos;
    local->settings.loadSeconds = standInLoadSeconds;
    local->settings.videoSeconds = standInVideoSeconds;
}

// ---- adverts -----------------------------------------------------------------------------------

void AdsManager::Placement(const char* name) {
    // The name holds for this one call; a direct ShowIntersitialAd afterwards reports its own
    // name.
    placement_ = name;
    ShowIntersitialAd();
    placement_ = "ShowIntersitialAd";
}

void AdsManager::ShowIntersitialAd() {
    ApplyStandInSettings();
    vk::AdsService& ads = vk::Ads::Get();
    if (ads.IsInterstitialReady()) ads.ShowInterstitial(placement_);
}

void AdsManager::ShowRewardedVideo(RewardType rewardType, int rewardAmount) {
    ApplyStandInSettings();
    vk::AdsService& ads = vk::Ads::Get();
    if (!ads.IsRewardedVideoAvailable()) return;  // no handler is ever told
    _rewardType = rewardType;
    _rewardValue = rewardAmount;
    // Zero means no subscription. One left from a video that gave no reward is reused, so a later
    // request adds no second callback, and the reward carries the newer type and amount.
    if (rewardSubscription_ == 0) {
        vk::Ref<AdsManager> self(this);
        rewardSubscription_ = ads.AddRewardedHandler([self] {
            if (self) self->RewardedVideoAdRewardedEvent();
        });
    }
    if (ads.IsRewardedVideoAvailable()) ads.ShowRewardedVideo("reward_" + NameOf(rewardType));
}

void AdsManager::RewardedVideoAdRewardedEvent() {
    // Unsubscribes and clears the id before Fire, so a handler that asks for another video at once
    // gets a fresh subscription. Type and amount go to Fire by value, so that request cannot
    // change what the remaining handlers receive.
    vk::Ads::Get().RemoveRewardedHandler(rewardSubscription_);
    rewardSubscription_ = 0;
    _rewardVideoResults = RewardVideoResults::Completed;
    vk::World::Current().Trace("ad_reward", vk::Value::Object({{"kind", NameOf(_rewardType)},
                                                                 {"amount", _rewardValue}}));
    vk::Log::Info("ADS: rewarded video completed: " + std::to_string(_rewardValue) + " " + NameOf(_rewardType));
    OnRewardedVideoCallBack.Fire(RewardVideoResults::Completed, _rewardType, _rewardValue);
}

void AdsManager::ShowBanner() {
    vk::AdsService& ads = vk::Ads::Get();
    ads.LoadBanner(bannerPosition);
    ads.DisplayBanner();
}

void AdsManager::HideBanner() {
    vk::AdsService& ads = vk::Ads::Get();
    ads.HideBanner();
    // The banner is destroyed as well as hidden, so ShowBanner loads one each time.
    ads.DestroyBanner();
}

// ---- analytics ------------------------------------------------------------------------------

void AdsManager::SetEvent(const std::string& EventName) {
    vk::Log::Info("ADS: analytics event " + EventName);
    vk::Analytics::Get().LogEvent(EventName);
}

// ScreenName becomes the event's name and EventName its parameter: "Level1", "stars" and 3 log the
// event Level1 with stars = 3.
void AdsManager::SetEventWithParam(const std::string& ScreenName, const std::string& EventName, int value) {
    vk::Log::Info("ADS: analytics event " + ScreenName + " (" + EventName + " = " + std::to_string(value) + ")");
    vk::Analytics::Get().LogEvent(ScreenName, {{EventName, value}});
}
