#pragma once
// RewardedVideoButton: the watch-video control of a screen. Its button asks the advert
// adapter for a rewarded video; when the viewer earns the reward it fires `onRewarded`
// (bound in the scene to the screen's WatchVideo). Without the adapter, or when the video is
// skipped or fails, nothing happens. Sits on the button's object.
#include "platform/object/Component.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/UiEvent.h"

class RewardedVideoButton : public vk::Behaviour {
public:
    vk::UiEvent<> onRewarded;  ///< Told once per earned reward.

    /// Bound to the button: asks for a video; pressing again asks again.
    void Watch();

    void OnDisable() override;

private:
    bool waiting_ = false;
};
