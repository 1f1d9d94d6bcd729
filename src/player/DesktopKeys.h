#pragma once
// DesktopKeys: the desktop's stand-ins for the HUD's buttons — keys, a gamepad and the mouse
// wheel — from one table (Bindings) that also labels every HUD button with its key. Each input
// calls the operation the HUD button calls. Escape (or the pad's Start) opens and closes the
// pause panel, a window sent to the background pauses the game, and with the captured-mouse
// setting the mouse is held while playing. Sits on the player object beside InputControl.
#include <cstdint>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

class InputControl;
class UIController;
namespace vk {
class Text;
}

class DesktopKeys : public vk::Behaviour {
public:
    vk::Ref<InputControl> input;  ///< Found on the object when not set.
    bool labelButtons = true;     ///< Show each HUD button's key on it.

    /// The HUD operations the desktop inputs stand in for.
    enum class Action : std::uint8_t {
        Fire, Reload, NextCover, LeftCover, RightCover, Crouch, Zoom, Grenade, View, NextWeapon, PrevWeapon, Door,
        Pause  ///< Read apart (it must answer while time stands still): never a Request.
    };
    /// Where a pad's input for an action comes from.
    enum class PadSource : std::uint8_t { Button, LeftTrigger, RightTrigger, None };

    struct Binding {
        Action action;
        vk::Key key;              ///< Key::None: no key.
        PadSource padSource;
        vk::PadButton padButton;  ///< With PadSource::Button.
        bool held;                ///< Acts while held (press and release), not on a tap.
        const char* hudOperation; ///< The UIController operation the HUD button calls.
        const char* keyLabel;     ///< Shown on the HUD button.
        const char* padLabel;     ///< Shown instead while a gamepad is connected.
    };
    /// Every binding, one per action. Fire's key (F) is read by the player controller itself.
    static const std::vector<Binding>& Bindings();
    static const Binding* BindingFor(Action action);

    /// One thing asked of the HUD this frame: a tap (`down` true) or, for held actions, the
    /// press (true) and the release (false).
    struct Request {
        Action action;
        bool down;
        bool operator==(const Request&) const = default;
    };
    /// Reads this frame's keys, pad buttons, triggers and wheel into requests, in table order.
    /// `zoomed`: the weapon is zoomed now (the wheel zooms in when not, out when it is).
    std::vector<Request> ReadRequests(bool zoomed);

    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    /// A trigger counts as pressed past this travel.
    static constexpr float kTriggerPressed = 0.5f;

private:
    void Perform(UIController& ui, Request r);
    void LabelHudButtons();
    void RefreshLabels();
    bool leftTrigger_ = false, rightTrigger_ = false;  // last frame's trigger states
    bool padLabels_ = false;                           // the labels show pad buttons
    struct Label {
        vk::Ref<vk::Text> text;
        const Binding* binding;
    };
    std::vector<Label> labels_;
};
