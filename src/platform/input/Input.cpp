// Input, VirtualInput and InputFeed: thin doors onto the current world's InputSystem. With no
// world they read as "nothing pressed" and drop what is fed.
#include "platform/input/Input.h"

#include "platform/input/InputFeed.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Screen.h"
#include "platform/runtime/World.h"

namespace vk {

namespace {
// Tests for a world first because InputSystem::Get goes through World::Current and builds the
// service on first use, so the first input call in a world also creates its input state. Null
// means there is no world, and each door below picks its own neutral answer for that.
InputSystem* Sys() { return World::TryCurrent() ? &InputSystem::Get() : nullptr; }
}  // namespace

// ---- Input ------------------------------------------------------------------------------------

float Input::AxisValue(const std::string& name) { auto* s = Sys(); return s ? s->Axis(name, false) : 0.f; }
// The raw flag only changes how key axes are read. Mouse movement, the stick and virtual axes give
// the same value here as through AxisValue.
float Input::RawAxisValue(const std::string& name) { auto* s = Sys(); return s ? s->Axis(name, true) : 0.f; }
bool Input::ButtonHeld(const std::string& name) { auto* s = Sys(); return s && s->Button(name); }
bool Input::ButtonPressed(const std::string& name) { auto* s = Sys(); return s && s->ButtonDown(name); }
bool Input::ButtonReleased(const std::string& name) { auto* s = Sys(); return s && s->ButtonUp(name); }
bool Input::KeyHeld(Key key) { auto* s = Sys(); return s && s->Held(key); }
bool Input::KeyPressed(Key key) { auto* s = Sys(); return s && s->KeyDown(key); }
bool Input::KeyReleased(Key key) { auto* s = Sys(); return s && s->KeyUp(key); }
// No world counts as having the focus, so code that pauses on a lost window does not pause for
// want of a world.
bool Input::hasFocus() { auto* s = Sys(); return !s || s->hasFocus(); }
bool Input::focusLostThisFrame() { auto* s = Sys(); return s && s->focusLostThisFrame(); }
bool Input::anyKey() { auto* s = Sys(); return s && s->AnyKey(); }
bool Input::anyKeyDown() { auto* s = Sys(); return s && s->AnyKeyDown(); }

namespace {
// Needs Mouse0 to Mouse4 to be consecutive in Key. Script numbering differs from the SDL numbering
// in InputFeed::MouseButton: the right button is 1 here and 3 there. A number outside 0..4 becomes
// Key::None instead of running into a neighbouring key.
Key MouseKey(int button) {
    return button >= 0 && button <= 4 ? Key(int(Key::Mouse0) + button) : Key::None;
}
}  // namespace

bool Input::MouseHeld(int button) { return KeyHeld(MouseKey(button)); }
bool Input::MousePressed(int button) { return KeyPressed(MouseKey(button)); }
bool Input::MouseReleased(int button) { return KeyReleased(MouseKey(button)); }

Vec3 Input::mousePosition() { auto* s = Sys(); return s ? Vec3(s->mousePosition()) : Vec3{}; }
Vec2 Input::mouseDelta() { auto* s = Sys(); return s ? s->mouseDelta() : Vec2{}; }
Vec2 Input::mouseScrollDelta() { auto* s = Sys(); return s ? Vec2{0.f, s->wheel()} : Vec2{}; }

int Input::touchCount() { auto* s = Sys(); return s ? int(s->touches().size()) : 0; }
// The index is a place in this frame's list, not a fingerId. If fingers 0 and 1 are down and
// finger 0 lifts, finger 1 moves to index 0 on the next frame, so follow a finger by its fingerId.
Touch Input::GetTouch(int index) {
    auto* s = Sys();
    if (!s || index < 0 || index >= int(s->touches().size())) return Touch{};
    return s->touches()[std::size_t(index)];
}
std::vector<Touch> Input::touches() { auto* s = Sys(); return s ? s->touches() : std::vector<Touch>{}; }

// Without a world this is the upright reading, the same value InputSystem gives for zero simulated
// tilt.
Vec3 Input::acceleration() { auto* s = Sys(); return s ? s->acceleration() : Vec3{0, -1, 0}; }

void Input::MapButton(const std::string& name, std::vector<Key> keys) {
    if (auto* s = Sys()) s->MapButton(name, std::move(keys));
}
void Input::MapAxis(const std::string& name, std::vector<Key> negative, std::vector<Key> positive) {
    if (auto* s = Sys()) s->MapAxis(name, std::move(negative), std::move(positive));
}
void Input::ResetInputAxes() {
    if (auto* s = Sys()) s->ResetAxes();
}

void Input::SetMouseCaptured(bool captured) {
    // Only records the wish. InputSystem::Apply reads the same flag to keep a captured left press
    // away from the user interface.
    if (auto* s = Sys()) s->mouseCaptureWanted = captured;
}
bool Input::mouseCaptured() { auto* s = Sys(); return s && s->mouseCaptureWanted; }

// ---- Gamepad ----------------------------------------------------------------------------------

bool Gamepad::connected() { auto* s = Sys(); return s && s->padCount() > 0; }
int Gamepad::count() { auto* s = Sys(); return s ? s->padCount() : 0; }
std::string Gamepad::name() { auto* s = Sys(); return s ? s->lastPadName() : std::string(); }
float Gamepad::AxisValue(PadAxis axis) { auto* s = Sys(); return s ? s->PadAxisValue(axis) : 0.f; }
bool Gamepad::ButtonHeld(PadButton button) { auto* s = Sys(); return s && s->PadHeld(button); }
bool Gamepad::ButtonPressed(PadButton button) { auto* s = Sys(); return s && s->PadDown(button); }
bool Gamepad::ButtonReleased(PadButton button) { auto* s = Sys(); return s && s->PadUp(button); }

// ---- VirtualInput -----------------------------------------------------------------------------

void VirtualInput::SetAxis(const std::string& name, float value) {
    // False makes the value outlast BeginFrame, until it is set again or cleared.
    if (auto* s = Sys()) s->SetVirtualAxis(name, value, false);
}
void VirtualInput::SetAxisDelta(const std::string& name, float value) {
    // True marks the entry for removal at the next BeginFrame. It replaces the whole entry, so a
    // lasting value stored under the same name is gone from then on as well.
    if (auto* s = Sys()) s->SetVirtualAxis(name, value, true);
}
void VirtualInput::ClearAxis(const std::string& name) {
    if (auto* s = Sys()) s->ClearVirtualAxis(name);
}
bool VirtualInput::AxisExists(const std::string& name) { auto* s = Sys(); return s && s->VirtualAxisExists(name); }
float VirtualInput::AxisValue(const std::string& name) { auto* s = Sys(); return s ? s->VirtualAxis(name) : 0.f; }

namespace {
// During the input phase last frame's edges are already cleared, so the change can be written
// directly and the whole frame sees it. Later in a frame, a direct edge would be seen only by
// scripts that run afterwards and then be wiped by the next BeginFrame. Queueing it makes the edge
// last one full frame.
void SetVirtualButton(const std::string& name, bool down) {
    InputSystem* s = Sys();
    if (!s) return;
    if (s->inInputPhase()) {
        s->VirtualButton(name, down);
    } else {
        InputSystem::Event e{InputSystem::Event::Kind::VirtualButton};
        e.down = down;
        e.name = name;
        s->Queue(std::move(e));
    }
}
}  // namespace

void VirtualInput::SetButtonDown(const std::string& name) { SetVirtualButton(name, true); }
void VirtualInput::SetButtonUp(const std::string& name) { SetVirtualButton(name, false); }
void VirtualInput::SetCompatibility(bool on) {
    if (auto* s = Sys()) s->compatibility = on;
}
bool VirtualInput::compatibility() { auto* s = Sys(); return !s || s->compatibility; }

// ---- InputFeed --------------------------------------------------------------------------------

namespace InputFeed {

namespace {
using Kind = InputSystem::Event::Kind;
// Device events go through here to the queue and change nothing until BeginFrame applies them in
// order of arrival. Without a world they are dropped.
void Feed(InputSystem::Event e) {
    if (auto* s = Sys()) s->Queue(std::move(e));
}
}  // namespace

// The scancode travels unmapped. KeyFromScancode translates it when the event is applied, and
// codes it does not know end there.
void KeyEvent(int sdlScancode, bool down) {
    InputSystem::Event e{Kind::Key};
    e.code = sdlScancode;
    e.down = down;
    Feed(std::move(e));
}

// The y value stays top-down in the queue and is flipped against the screen height when applied.
void MouseMove(float x, float y) {
    InputSystem::Event e{Kind::MouseMove};
    e.x = x;
    e.y = y;
    Feed(std::move(e));
}

void MouseButton(int button, bool down) {
    InputSystem::Event e{Kind::MouseButton};
    e.code = button;
    e.down = down;
    Feed(std::move(e));
}

// A kind of its own, because MouseMove would also shift the stored pointer position.
void MouseMoveBy(float dx, float dy) {
    InputSystem::Event e{Kind::MouseMoveBy};
    e.x = dx;
    e.y = dy;
    Feed(std::move(e));
}

void GamepadAdded(int id, const char* name) {
    InputSystem::Event e{Kind::PadAdded};
    e.pad = id;
    // Building a std::string from a null pointer is undefined, so a pad without a name gets an
    // empty one.
    e.name = name ? name : "";
    Feed(std::move(e));
}

void GamepadRemoved(int id) {
    InputSystem::Event e{Kind::PadRemoved};
    e.pad = id;
    Feed(std::move(e));
}

// Neither the axis index nor the value is checked here. ApplyPad ignores an unknown pad or index
// and clamps the value.
void GamepadAxis(int id, int axis, float value) {
    InputSystem::Event e{Kind::PadAxis};
    e.pad = id;
    e.code = axis;
    e.x = value;
    Feed(std::move(e));
}

void GamepadButton(int id, int button, bool down) {
    InputSystem::Event e{Kind::PadButton};
    e.pad = id;
    e.code = button;
    e.down = down;
    Feed(std::move(e));
}

void MouseWheel(float dy) {
    InputSystem::Event e{Kind::Wheel};
    e.y = dy;
    Feed(std::move(e));
}

void Touch(long fingerId, int phase, float x, float y) {
    InputSystem::Event e{Kind::Touch};
    e.finger = fingerId;
    e.code = phase;
    e.x = x;
    e.y = y;
    Feed(std::move(e));
}

void Acceleration(float x, float y, float z) {
    InputSystem::Event e{Kind::Acceleration};
    e.x = x;
    e.y = y;
    e.z = z;
    Feed(std::move(e));
}

// Skips the queue, so the new size is in place before BeginFrame converts the waiting mouse and
// touch positions with it.
void WindowSize(int widthPixels, int heightPixels) { Screen::SetSize(widthPixels, heightPixels); }

void FocusLost() { Feed(InputSystem::Event{Kind::FocusLost}); }
void FocusGained() { Feed(InputSystem::Event{Kind::FocusGained}); }

void BeginFrame() {
    if (auto* s = Sys()) s->BeginFrame();
}

}  // namespace InputFeed

}  // namespace vk
