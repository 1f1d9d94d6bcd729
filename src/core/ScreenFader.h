#pragma once
// ScreenFader: covers the screen with one colour that fades in over fadeSpeed seconds, holds
// fadeDelay seconds and fades out again, to hide a cut (the skydive's scene changes).
// Needs a full-screen Image on its object. Reached through Instance.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
}

namespace Generic {

class ScreenFader : public vk::Behaviour {
public:
    static inline vk::Ref<ScreenFader> _instance;
    vk::Ref<vk::Image> fadeImage;  ///< Taken from its own object when created.
    float fadeSpeed = 1.f;         ///< Seconds of each fade.
    vk::Color fadeColor;           ///< Colour of the cover (alpha unused).
    float fadeDelay = 0.f;         ///< Seconds held at full cover.

    static ScreenFader* Instance();
    /// Shows the image and restarts the fade.
    void Fade();
    vk::Routine ScreenFade();

    void OnCreate() override;

private:
    void SetAlpha(float a);
};

}  // namespace Generic
