#pragma once
// FadeOutController: when enabled, its image turns opaque black and fades to transparent
// over two seconds — a fade from black.
#include "platform/object/Component.h"

class FadeOutController : public vk::Behaviour {
public:
    void OnEnable() override;

private:
    vk::Routine FadeOut();
};
