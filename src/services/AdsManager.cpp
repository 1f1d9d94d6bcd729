#include "services/AdsManager.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(AdsManager,
    FIELD(mediationAppKey), FIELD(testMode), FIELD(canvasObj), FIELD(standInInterstitialReady),
    FIELD(standInRewardedAvailable), FIELD(standInResult), FIELD(standInVideoSeconds),
    METHOD(OnLoading), METHOD(OnHomeButton), METHOD(OnNextButton), METHOD(OnReplayButton), METHOD(OnGamePause),
    METHOD(OnGameFail), METHOD(OnGameComplete), METHOD(OnMoreGames), METHOD(OnExitScreen), METHOD(OnSettingsScreen),
    METHOD(ShowIntersitialAd), METHOD(SetEvent));

// ---- the reward event ------------------------------------------------------------------

void AdsManager::RewardedVideoEvent::Add(vk::Object* owner, const std::string& name, OnRewardedVideo handler) {
    if (Contains(owner, name)) return;
    entries_.push_back({vk::Ref<vk::Object>(owner), owner, name, std::move(handler)});
}

void AdsManager::RewardedVideoEvent::Remove(vk::Object* owner, const std::string& name) {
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
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
    // A copy: handlers remove themselves while they run.
    std::vector<Entry> now = entries_;
    for (auto& e : now)
        if (e.owner && e.handler) e.handler(result, type, value);
}

// ---- life ------------------------------------------------------------------------------------

void AdsManager::OnCreate() {
    if (!Instance) Instance = this;
    vk::Object::KeepAcrossScenes(entity());
}

void AdsManager::Start() {
    if (Instance.get() != this) return;  // only the live adapter sets the services up
    vk::Log::Info(std::string("ADS: mediation stand-in ready") + (testMode ? " (test mode)" : ""));
    SetEvent("login");
}

// ---- adverts -----------------------------------------------------------------------------------

void AdsManager::ShowIntersitialAd() {
    if (!standInInterstitialReady) return;
    ++interstitialsShown_;
    vk::Log::Info("ADS: interstitial shown");
}

void AdsManager::ShowRewardedVideo(RewardType rewardType, int rewardAmount) {
    if (!standInRewardedAvailable) return;
    _rewardType = rewardType;
    _rewardValue = rewardAmount;
    RestartRoutine("PlayStandInVideo", PlayStandInVideo());
}

// The stand-in video plays in real time (the game is paused while it shows) and, as the
// mediation service does, reports only a completed view.
vk::Routine AdsManager::PlayStandInVideo() {
    vk::Log::Info("ADS: rewarded video showing");
    co_await vk::RealSeconds(standInVideoSeconds);
    if (standInResult == RewardVideoResults::Completed) RewardedVideoAdRewardedEvent();
    else vk::Log::Info("ADS: rewarded video closed without a reward");
}

void AdsManager::RewardedVideoAdRewardedEvent() {
    _rewardVideoResults = RewardVideoResults::Completed;
    OnRewardedVideoCallBack.Fire(RewardVideoResults::Completed, _rewardType, _rewardValue);
}

// ---- analytics ------------------------------------------------------------------------------

void AdsManager::SetEvent(const std::string& EventName) {
    vk::Log::Info("ADS: analytics event " + EventName);
    vk::World::Current().Trace("analytics", vk::Value::Object({{"name", EventName}}));
}

void AdsManager::SetEventWithParam(const std::string& ScreenName, const std::string& EventName, int value) {
    vk::Log::Info("ADS: analytics event " + ScreenName + " (" + EventName + " = " + std::to_string(value) + ")");
    vk::World::Current().Trace("analytics", vk::Value::Object({{"name", ScreenName}, {"param", EventName}, {"value", value}}));
}
