#pragma once
// DesktopKeys: keyboard stand-ins for the HUD's buttons when the game runs on a desktop —
// R reload, Space next cover, Q and E the side covers, C crouch, Z zoom, G grenade, V view
// (fire is F, read by the player controller itself). Each key calls the operation the HUD
// button calls. Escape opens and closes the pause panel, and a window sent to the background
// pauses the game. Sits on the player object beside InputControl.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class InputControl;

class DesktopKeys : public vk::Behaviour {
public:
    vk::Ref<InputControl> input;  ///< Found on the object when not set.

    void OnCreate() override;
    void Update() override;
};
