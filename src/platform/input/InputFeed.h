#pragma once
// The door through which the window's event pump hands device input to the engine: keys,
// mouse, touches, accelerometer and window size. Events are queued as they arrive and take
// effect together at BeginFrame, so every script sees one consistent input state per frame
// and a press fed between two frames counts for the next one. Headless worlds get a small
// input service that calls BeginFrame each frame; the window's own service calls it instead.
namespace vk::InputFeed {

/// Touch phases for Touch(): a finger went down, moved, lifted, or the system took it away.
enum TouchPhase : int { kTouchDown = 0, kTouchMove = 1, kTouchUp = 2, kTouchCancel = 3 };

/// A key went down or up, by SDL scancode (SDL_SCANCODE_*). Repeats of a held key are ignored.
void KeyEvent(int sdlScancode, bool down);
/// The mouse moved to (x, y) window pixels, origin top-left as SDL reports it.
void MouseMove(float x, float y);
/// SDL mouse button number (1 left, 2 middle, 3 right, 4 and 5 extra) went down or up.
/// Skip SDL's synthetic mouse events made from touches (`which == SDL_TOUCH_MOUSEID`): the
/// touch itself arrives through Touch().
void MouseButton(int button, bool down);
/// The mouse moved by (dx, dy) pixels (SDL's orientation, y down) while captured: the
/// pointer stays where it is, only the look axes see the motion.
void MouseMoveBy(float dx, float dy);
/// Wheel turned by `dy` notches (positive away from the user).
void MouseWheel(float dy);
/// A finger event. `fingerId` is SDL's; (x, y) are normalised 0..1 from the top-left, as SDL
/// gives them. `phase` is a TouchPhase.
void Touch(long fingerId, int phase, float x, float y);
/// Device accelerometer in units of g (x right, y up, z out of the screen). Once fed, it
/// replaces the tilt that the arrow keys simulate on desktop.
void Acceleration(float x, float y, float z);
/// The drawable size changed (pixels). Also sets Screen's size.
void WindowSize(int widthPixels, int heightPixels);
/// The window lost focus: every held key and button is released.
void FocusLost();
/// The window has the keyboard again.
void FocusGained();

/// A gamepad was connected under `id` (SDL's instance id; any id unique while connected).
void GamepadAdded(int id, const char* name);
/// The gamepad `id` went away: whatever it held is released.
void GamepadRemoved(int id);
/// Axis `axis` (a PadAxis) of pad `id` reads `value`: sticks -1..1 with y up, triggers 0..1.
void GamepadAxis(int id, int axis, float value);
/// Button `button` (a PadButton) of pad `id` went down or up.
void GamepadButton(int id, int button, bool down);

/// Starts the frame's input: clears last frame's down/up edges and per-frame deltas, then
/// applies every event queued since, and delivers the pointer events to the user interface.
/// Call once per frame, after pumping the frame's events (events fed after it in the same
/// frame are kept for the next one). Extra calls in the same frame do nothing.
void BeginFrame();

}  // namespace vk::InputFeed
