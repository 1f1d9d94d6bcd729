#include "minigames/RewardedVideoButton.h"

#include "platform/runtime/Log.h"
#include "services/AdsManager.h"

VORNEK_REFLECT(RewardedVideoButton, FIELD(onRewarded), METHOD(Watch));

namespace {
constexpr const char* kHandler = "RewardedVideoButton";
}

void RewardedVideoButton::Watch() {
    AdsManager* ads = AdsManager::Instance.get();
    if (!ads) {
        vk::Log::Info("MINIGAME: no advert adapter in this run; the video shortcut is unavailable");
        return;
    }
    waiting_ = true;
    ads->OnRewardedVideoCallBack.Add(this, kHandler, [this](RewardVideoResults result, RewardType type, int) {
        // Every screen's video reaches every handler: only the one this button asked for counts.
        if (!waiting_ || type != RewardType::Coins) return;
        waiting_ = false;
        if (AdsManager::Instance) AdsManager::Instance->OnRewardedVideoCallBack.Remove(this, kHandler);
        if (result == RewardVideoResults::Completed) onRewarded.Fire(this, "onRewarded");
    });
    ads->ShowRewardedVideo(RewardType::Coins, 0);
}

void RewardedVideoButton::OnDisable() {
    // A screen closed meanwhile: a late reward must not reach it.
    waiting_ = false;
    if (AdsManager::Instance) AdsManager::Instance->OnRewardedVideoCallBack.Remove(this, kHandler);
}
