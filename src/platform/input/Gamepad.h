#pragma once
// Gamepads as game scripts read them: the sticks, triggers and buttons of every connected
// controller, merged (a button is held when it is held on any pad; an axis reads the strongest
// deflection), so a second pad or a pad plugged in mid-game needs no set-up. The window's event
// pump opens controllers as they are plugged in and closes them as they go (GamepadDevices.h);
// tests feed pads through InputFeed.
#include <cstdint>
#include <string>

namespace vk {

/// Buttons by their place on the pad (the face buttons by compass point: South is the bottom one).
enum class PadButton : std::uint8_t {
    South, East, West, North, Back, Guide, Start, LeftStick, RightStick,
    LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight,
    Count  ///< Number of buttons; not a button.
};

/// Sticks in -1..1 (x right, y up, a small dead zone read as 0); triggers in 0..1.
enum class PadAxis : std::uint8_t {
    LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger,
    Count  ///< Number of axes; not an axis.
};

class Gamepad {
public:
    /// At least one pad is connected.
    static bool connected();
    /// How many pads are connected.
    static int count();
    /// The name of the pad connected last ("" without one).
    static std::string name();
    static float AxisValue(PadAxis axis);
    static bool ButtonHeld(PadButton button);
    /// The button went down this frame.
    static bool ButtonPressed(PadButton button);
    /// The button went up this frame (also when its pad was unplugged while holding it).
    static bool ButtonReleased(PadButton button);

    /// Stick deflections below this read 0: a resting stick never drifts the view.
    static constexpr float kDeadZone = 0.18f;
};

}  // namespace vk
