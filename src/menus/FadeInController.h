#pragma once
// FadeInController: when enabled, its image (or, without one, its text) fades in from
// transparent to the opacity it was designed with, at 0.9 of full opacity per second.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Graphic;
class Image;
class Text;
}  // namespace vk

class FadeInController : public vk::Behaviour {
public:
    vk::Ref<vk::Text> text;
    vk::Ref<vk::Image> image;
    vk::Color col;
    float targetAlpha = 1.f;

    void OnEnable() override;

private:
    vk::Routine FadeIn(vk::Graphic* graphic);
};
