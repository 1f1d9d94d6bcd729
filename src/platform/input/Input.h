#pragma once
// Input as game scripts read it: named axes and buttons, keys, mouse, touches and tilt.
// Everything reads the state of the current frame, which the window's event pump (or the
// headless input service) fixes at the start of the frame (see InputFeed.h). Desktop keys
// and the mouse stand in for the phone's touches; on-screen controls (Joystick, TouchPad,
// TiltInput) feed the same named axes through VirtualInput.
#include <string>
#include <vector>

#include "platform/input/Key.h"
#include "platform/object/Math.h"

namespace vk {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen during this frame.
struct Touch {
    int fingerId = 0;            ///< Small id, stable while the finger is down (0 for the first finger).
    Vec2 position;            ///< Pixels from the bottom-left corner.
    Vec2 deltaPosition;       ///< Pixels moved since the last frame.
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    /// A named axis in -1..1, smoothed: keys move it toward their target at 3 units per second
    /// and back toward 0 at 3 units per second (snapping to 0 first on reversal). A virtual
    /// axis of that name (on-screen controls) is not smoothed; the stronger source wins.
    /// Names: "Horizontal" (A/D, arrows, a gamepad's left stick), "Vertical" (W/S, arrows, left stick), "Mouse X", "Mouse Y"
    /// (mouse movement this frame, 0.1 per pixel), "Mouse ScrollWheel", and any axis set
    /// through VirtualInput or MapAxis. Unknown names read 0.
    static float AxisValue(const std::string& name);
    /// As AxisValue without smoothing: -1, 0 or 1 from keys.
    static float RawAxisValue(const std::string& name);

    /// A named button held: "Left", "Right", "Forward", "Back" (the movement keys), "Fire"
    /// (left Ctrl), "Jump" (Space), "Submit" (Return), "Cancel" (Escape), any virtual button
    /// of that name, and buttons added with MapButton.
    static bool ButtonHeld(const std::string& name);
    static bool ButtonPressed(const std::string& name);
    static bool ButtonReleased(const std::string& name);

    static bool KeyHeld(Key key);
    /// The key went down this frame.
    static bool KeyPressed(Key key);
    /// The key went up this frame.
    static bool KeyReleased(Key key);
    /// The window has the keyboard (always true headless).
    static bool hasFocus();
    /// The window lost the keyboard this frame (a game pauses then).
    static bool focusLostThisFrame();
    static bool anyKey();
    static bool anyKeyDown();

    /// 0 left, 1 right, 2 middle.
    static bool MouseHeld(int button);
    static bool MousePressed(int button);
    static bool MouseReleased(int button);
    /// Pixels from the bottom-left corner; z is 0.
    static Vec3 mousePosition();
    /// Pixels the mouse moved this frame (y up), captured or not.
    static Vec2 mouseDelta();
    /// Wheel notches this frame (y).
    static Vec2 mouseScrollDelta();

    static int touchCount();
    /// Touch `index` of this frame (0..touchCount-1); a default Touch when out of range.
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    /// Device acceleration in g (x right, y up, z out of the screen); (0, -1, 0) held upright.
    /// Without an accelerometer the arrow keys tilt it by up to 60 degrees.
    static Vec3 acceleration();

    /// Adds keys to a named button (keeps the keys it has).
    static void MapButton(const std::string& name, std::vector<Key> keys);
    /// Adds a key axis: `negative` keys pull toward -1, `positive` toward +1.
    static void MapAxis(const std::string& name, std::vector<Key> negative, std::vector<Key> positive);
    /// Asks for the mouse to be captured: hidden, held in the window, moving only the view
    /// ("Mouse X"/"Mouse Y"). The window applies it while it has the focus and lets the mouse
    /// go whenever it loses it; the game asks again each frame it wants it.
    static void SetMouseCaptured(bool captured);
    static bool mouseCaptured();
    /// Resets every axis to 0 until keys are pressed again.
    static void ResetInputAxes();
};

/// Axes and buttons set by code and on-screen controls, read back through Input under the
/// same names, so keys and on-screen controls feed one set of axes. Values persist until changed.
class VirtualInput {
public:
    /// Sets a virtual axis (clamped to -1..1 by nobody: on-screen controls keep their range).
    static void SetAxis(const std::string& name, float value);
    /// Sets an axis for this frame only: it reads 0 from the next frame unless set again.
    /// For per-frame deltas such as a touch pad's swipe.
    static void SetAxisDelta(const std::string& name, float value);
    /// Removes a virtual axis (reads as if it never existed).
    static void ClearAxis(const std::string& name);
    static bool AxisExists(const std::string& name);
    /// The virtual axis alone (0 when absent).
    static float AxisValue(const std::string& name);

    /// Presses or releases a virtual button. During the frame's input processing (from a UI
    /// handler) it counts this frame; from other code it takes effect at the next frame.
    static void SetButtonDown(const std::string& name);
    static void SetButtonUp(const std::string& name);

    /// User-interface compatibility of the on-screen touch controls: when on (the default,
    /// since desktop mouse stands in for touch) they also answer the mouse; when off they
    /// answer fingers only.
    static void SetCompatibility(bool on);
    static bool compatibility();
};

}  // namespace vk
