// Input state: applying queued device events at the frame's start, key axes with smoothing,
// named buttons, touches, tilt, and the virtual axes and buttons of on-screen controls.
#include "platform/input/InputSystem.h"

#include <SDL_scancode.h>  // Required for: SDL_SCANCODE_* [Used in KeyFromScancode()]

#include <algorithm>
#include <cmath>

#include "platform/input/InputFeed.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/UiSystem.h"

namespace vk {

namespace {

// Units per second a key axis moves toward its key's target, and back toward rest.
constexpr float kAxisSensitivity = 3.f;
// At 3 units per second a fully pushed axis needs a third of a second to come to rest, about 20
// frames at 60 per second.
constexpr float kAxisGravity = 3.f;
// Axis units per pixel of mouse movement, and per wheel notch.
constexpr float kMouseAxisPerPixel = 0.1f;
// One notch reads as 0.1 on "Mouse ScrollWheel", while Input::mouseScrollDelta gives the unscaled
// notches.
constexpr float kWheelAxisPerNotch = 0.1f;
// Desktop tilt: the arrow keys lean the simulated device this far, at this rate.
constexpr float kSimulatedTiltDegrees = 60.f;
// The full 60 degree lean is reached in 60 / 180, a third of a second.
constexpr float kSimulatedTiltDegreesPerSecond = 180.f;

// Frame driver for worlds without a window: starts each frame's input.
struct HeadlessInputService : InputService {
    // Polls no device. BeginFrame then applies whatever code has fed through InputFeed since the
    // last frame.
    bool PollEvents() override {
        InputFeed::BeginFrame();
        return true;
    }
};

// The range checks need letters, digits 1 to 9, keypad digits and function keys to be consecutive
// in Key, as they are in SDL: SDL_SCANCODE_3 lies two past SDL_SCANCODE_1 and so gives the key two
// past Alpha1. SDL puts zero after nine, hence the separate cases for both zeros. Scancodes name
// physical positions, so Key::A is the key where a US layout has A, whatever is printed on it.
Key KeyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return Key(int(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_GRAVE: return Key::BackQuote;
        default: return Key::None;
    }
}

// SDL button numbers 1..5 (left, middle, right, X1, X2) → Mouse0..Mouse4 (left, right, middle, ...).
Key KeyFromMouseButton(int button) {
    switch (button) {
        case 1: return Key::Mouse0;
        case 3: return Key::Mouse1;
        case 2: return Key::Mouse2;
        case 4: return Key::Mouse3;
        case 5: return Key::Mouse4;
        default: return Key::None;
    }
}

// Compares sizes but returns the signed value: 0.5 and -0.8 give -0.8. On a tie the first argument
// wins, so 1 and -1 give 1.
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

}  // namespace

// Sets the default bindings, with the negative keys first in each axis. MapButton and MapAxis add
// to these lists and do not replace them.
InputSystem::InputSystem() {
    using K = Key;
    keyAxes_["Horizontal"] = {{K::A, K::LeftArrow}, {K::D, K::RightArrow}};
    keyAxes_["Vertical"] = {{K::S, K::DownArrow}, {K::W, K::UpArrow}};
    buttons_["Left"] = {K::A, K::LeftArrow};
    buttons_["Right"] = {K::D, K::RightArrow};
    buttons_["Forward"] = {K::W, K::UpArrow};
    buttons_["Back"] = {K::S, K::DownArrow};
    buttons_["Fire"] = {K::LeftControl};
    buttons_["Jump"] = {K::Space};
    buttons_["Submit"] = {K::Return, K::KeypadEnter};
    buttons_["Cancel"] = {K::Escape};
    // The first MouseMove measures its delta from this point. Starting at the centre avoids a jump
    // as large as the distance from a corner.
    mouse_ = {Screen::width() * 0.5f, Screen::height() * 0.5f};
}

InputSystem& InputSystem::Get() {
    World& w = World::Current();
    if (auto* s = w.service<InputSystem>()) return *s;
    InputSystem& s = w.ServiceOf<InputSystem>();
    // The window's own input service starts each frame's input; without a window nothing
    // would, so a small one stands in (a window opened later replaces it).
    if (!WindowOpen() && !w.service<HeadlessInputService>()) w.Install(std::make_unique<HeadlessInputService>());
    return s;
}

// The order matters: clear last frame's edges and deltas, apply the queue, let the user interface
// react, then advance the smoothed axes. Clearing later would wipe the new edges, and smoothing
// earlier would miss keys pressed this frame.
void InputSystem::BeginFrame() {
    // A second pass in the same frame would clear edges that scripts have not read yet.
    if (begunFrame_ == Time::frameCount) return;
    begunFrame_ = Time::frameCount;
    // While this is set, virtual button changes made by handlers are written at once and not
    // queued.
    inPhase_ = true;

    down_.fill(false);
    up_.fill(false);
    focusLost_ = false;
    padDown_.fill(false);
    padUp_.fill(false);
    mouseDelta_ = {};
    wheel_ = 0.f;
    // Removes the deltas set through SetAxisDelta, which have now been readable for their frame.
    std::erase_if(virtualAxes_, [](auto& kv) { return kv.second.perFrame; });
    // Only the edges go. The held state stays until the button is released.
    for (auto& [name, b] : virtualButtons_) b.down = b.up = false;
    // A lifted finger stays listed for the rest of its last frame so that scripts can see Ended or
    // Canceled. It has to go before new events are applied, or it would be reported twice.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Fingers still down count as resting until a move event this frame says otherwise.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    UiSystem* ui = World::Current().service<UiSystem>();
    if (ui) ui->BeginFrame();

    // Events fed while these apply (from a handler, say) wait for the next frame.
    std::vector<Event> events;
    // Taking the whole queue first means Apply can add events without disturbing the loop over
    // this batch.
    events.swap(queue_);
    for (const Event& e : events) Apply(e);
    // Hand the storage back, so a steady stream of input allocates nothing frame to frame.
    if (queue_.empty()) {
        events.clear();
        queue_.swap(events);
    }

    // Mouse and touch events go through UiSystem::Get, so a user interface may exist now that did
    // not when the frame began.
    if (!ui) ui = World::Current().service<UiSystem>();
    // Runs after the whole batch, so handlers see the frame's final key and pointer state. It is
    // still inside the input phase, so virtual buttons they press count this frame.
    if (ui) ui->DispatchQueued();

    // Unscaled time keeps axes and tilt moving at their usual rate while game time is slowed or
    // stopped.
    float dt = Time::unscaledDeltaTime;
    UpdateAxes(dt);
    UpdateSimulatedTilt(dt);
    inPhase_ = false;
}

// Edges are set only on a real change, which is what drops the repeats of a held key. A press and
// release in one batch leaves both edges set and held_ false, so a quick tap is still seen. Index
// 0 stands for no key and is ignored.
void InputSystem::SetKey(Key k, bool down) {
    std::size_t i = Index(k);
    if (i == 0) return;
    if (down && !held_[i]) {
        held_[i] = true;
        down_[i] = true;
    } else if (!down && held_[i]) {
        held_[i] = false;
        up_[i] = true;
    }
}

void InputSystem::Apply(const Event& e) {
    switch (e.kind) {
        case Event::Kind::Key: SetKey(KeyFromScancode(e.code), e.down); break;
        case Event::Kind::MouseMove: {
            // Turns SDL's top-left origin into bottom-left: on a screen 600 high, y 100 becomes
            // 500.
            Vec2 p{e.x, float(Screen::height()) - e.y};
            // Adds up over several moves in one frame, and must come before mouse_ is overwritten.
            mouseDelta_ += p - mouse_;
            mouse_ = p;
            UiSystem::Get().PostPointerMove(kMousePointerId, p);
            break;
        }
        case Event::Kind::MouseButton: {
            Key k = KeyFromMouseButton(e.code);
            // Read before SetKey changes it, so that the user interface hears only of real
            // changes.
            bool wasHeld = held_[Index(k)];
            SetKey(k, e.down);
            // The left button makes the mouse a UI pointer — unless the mouse is captured,
            // where the hidden pointer must not press whatever lies under it.
            if (k == Key::Mouse0 && wasHeld != e.down && !(e.down && mouseCaptureWanted)) {
                // Capture holds back only the press. A release is still posted, so a pointer
                // pressed before capture began does not stay down.
                if (e.down) UiSystem::Get().PostPointerDown(kMousePointerId, mouse_);
                else UiSystem::Get().PostPointerUp(kMousePointerId, mouse_);
            }
            break;
        }
        // Adds the motion with y turned upward and leaves mouse_ where it is, so the next absolute
        // move is measured from the old position.
        case Event::Kind::MouseMoveBy: mouseDelta_ += Vec2{e.x, -e.y}; break;
        case Event::Kind::Wheel: wheel_ += e.y; break;
        case Event::Kind::PadAdded:
        case Event::Kind::PadRemoved:
        case Event::Kind::PadAxis:
        case Event::Kind::PadButton: ApplyPad(e); break;
        case Event::Kind::Touch: ApplyTouch(e); break;
        case Event::Kind::Acceleration:
            // From the first reading on, acceleration() returns device values and ignores the
            // simulated tilt.
            hasDeviceAcceleration_ = true;
            deviceAcceleration_ = {e.x, e.y, e.z};
            break;
        case Event::Kind::VirtualButton: VirtualButton(e.name, e.down); break;
        case Event::Kind::FocusGained: focused_ = true; break;
        case Event::Kind::FocusLost:
            focusLost_ = focused_;
            focused_ = false;
            // Going through SetKey gives scripts a release edge for each key that was held. Mouse
            // buttons share held_ and are released too; pad and virtual buttons are not touched.
            // The loop starts at 1 because slot 0 is no key.
            for (std::size_t i = 1; i < held_.size(); ++i)
                if (held_[i]) SetKey(Key(i), false);
            // The loop above releases Mouse0 without passing through the MouseButton case, so the
            // user interface pointer must be lifted here.
            UiSystem::Get().PostPointerUp(kMousePointerId, mouse_);
            break;
    }
}

void InputSystem::ApplyPad(const Event& e) {
    // Edges are of the merged state: a second pad pressing a button already held changes nothing.
    std::array<bool, std::size_t(PadButton::Count)> before{};
    // Taken before the event changes any pad, for comparison with the merged state at the end.
    for (std::size_t b = 0; b < before.size(); ++b) before[b] = PadHeld(PadButton(b));
    switch (e.kind) {
        case Event::Kind::PadAdded: {
            Pad& pad = pads_[e.pad];
            pad.name = e.name;
            // A growing number, so the pad connected last has the highest; lastPadName relies on
            // this.
            pad.order = ++padsConnected_;
            break;
        }
        // Buttons held only by this pad drop out of the merged state, and the loop below turns
        // that into release edges.
        case Event::Kind::PadRemoved: pads_.erase(e.pad); break;
        case Event::Kind::PadAxis:
            // Events for a pad not listed or an axis out of range are ignored. A value that is not
            // finite is stored as 0, so it cannot reach the comparisons in PadAxisValue.
            if (auto it = pads_.find(e.pad); it != pads_.end() && e.code >= 0 && e.code < int(PadAxis::Count))
                it->second.axes[std::size_t(e.code)] = std::isfinite(e.x) ? math::Clamp(e.x, -1.f, 1.f) : 0.f;
            break;
        case Event::Kind::PadButton:
            if (auto it = pads_.find(e.pad); it != pads_.end() && e.code >= 0 && e.code < int(PadButton::Count))
                it->second.held[std::size_t(e.code)] = e.down;
            break;
        default: break;
    }
    // Edges are only set here and never cleared, so several events in one frame add up and a quick
    // tap leaves both a down and an up edge.
    for (std::size_t b = 0; b < before.size(); ++b) {
        bool now = PadHeld(PadButton(b));
        if (now && !before[b]) padDown_[b] = true;
        if (!now && before[b]) padUp_[b] = true;
    }
}

// Picks the highest order among the pads still connected. If pads were numbered 1, 2 and 3 and the
// third is unplugged, the name falls back to the second.
std::string InputSystem::lastPadName() const {
    const Pad* latest = nullptr;
    for (const auto& [id, pad] : pads_)
        if (!latest || pad.order > latest->order) latest = &pad;
    return latest ? latest->name : std::string();
}

float InputSystem::PadAxisValue(PadAxis a) const {
    const std::size_t i = std::size_t(a);
    if (i >= std::size_t(PadAxis::Count)) return 0.f;
    float v = 0.f;
    // Pads are merged by strength, so an idle pad does not hold back the one in use.
    for (const auto& [id, pad] : pads_) v = Stronger(v, pad.axes[i]);
    // Triggers skip the dead zone, and a negative reading becomes 0.
    if (a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger) return math::Clamp(v, 0.f, 1.f);
    // Past the dead zone the stick reads from 0 again, so slow turns stay possible.
    const float m = std::fabs(v);
    if (m < Gamepad::kDeadZone) return 0.f;
    // Stretches what lies beyond the dead zone over the full range. With a dead zone of 0.2, for
    // example, 0.6 would read (0.6 - 0.2) / 0.8 = 0.5, and 1 would still read 1. The sign is put
    // back last. Each stick axis is treated on its own.
    return std::copysign((m - Gamepad::kDeadZone) / (1.f - Gamepad::kDeadZone), v);
}

bool InputSystem::PadHeld(PadButton b) const {
    const std::size_t i = std::size_t(b);
    if (i >= std::size_t(PadButton::Count)) return false;
    return std::any_of(pads_.begin(), pads_.end(), [i](const auto& kv) { return kv.second.held[i]; });
}

void InputSystem::ApplyTouch(const Event& e) {
    // Converts normalised top-left coordinates to pixels from the bottom left: (0.25, 0.25) on an
    // 800 by 600 screen becomes (200, 450).
    Vec2 p{e.x * float(Screen::width()), (1.f - e.y) * float(Screen::height())};
    auto found = fingerIds_.find(e.finger);
    if (e.code == InputFeed::kTouchDown) {
        if (found != fingerIds_.end()) return;  // a repeated down: the finger is already tracked
        int id = 0;
        // Looks for the lowest free id. Checking touches_ as well as fingerIds_ matters when a
        // finger lifts and another lands in the same frame: the lifted one is still listed as 0,
        // so the new one gets 1 and no two touches share an id.
        auto taken = [&](int candidate) {
            for (auto& kv : fingerIds_) if (kv.second == candidate) return true;
            for (const Touch& t : touches_) if (t.fingerId == candidate) return true;
            return false;
        };
        while (taken(id)) ++id;
        fingerIds_[e.finger] = id;
        touches_.push_back({id, p, {}, TouchPhase::Began, 1});
        UiSystem::Get().PostPointerDown(id, p);
        return;
    }
    if (found == fingerIds_.end()) return;  // never saw it go down
    int id = found->second;
    auto t = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& x) { return x.fingerId == id; });
    if (t == touches_.end()) return;
    // Adds up over all moves of the frame, and needs the old position, so it comes before the
    // assignment.
    t->deltaPosition += p - t->position;
    t->position = p;
    if (e.code == InputFeed::kTouchMove) {
        // A finger that lands and moves in one frame stays Began, or scripts would never see it
        // start.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        UiSystem::Get().PostPointerMove(id, p);
    } else {
        // Replaces even Began, so a finger that lands and lifts within one batch shows up only as
        // ended.
        t->phase = e.code == InputFeed::kTouchCancel ? TouchPhase::Canceled : TouchPhase::Ended;
        // Frees SDL's finger id at once for a new touch, while the entry in touches_ stays until
        // the next BeginFrame.
        fingerIds_.erase(found);
        UiSystem::Get().PostPointerUp(id, p);
    }
}

float InputSystem::KeyAxisRaw(const std::string& name) const {
    auto it = keyAxes_.find(name);
    if (it == keyAxes_.end()) return 0.f;
    auto any = [this](const std::vector<Key>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](Key k) { return held_[Index(k)]; });
    };
    // Opposite keys held together cancel out: 1 - 1 = 0.
    return (any(it->second.positive) ? 1.f : 0.f) - (any(it->second.negative) ? 1.f : 0.f);
}

// At 60 frames per second each step is 3 / 60 = 0.05, so a held key takes 20 frames to reach 1.
// Reversing from 0.8 drops to 0 and reaches -0.05 within the same update.
void InputSystem::UpdateAxes(float dt) {
    for (auto& [name, axis] : keyAxes_) {
        float target = KeyAxisRaw(name);
        if (target != 0.f) {
            // Reversing snaps to rest first, so a change of direction answers at once.
            if (axis.value != 0.f && (axis.value > 0.f) != (target > 0.f)) axis.value = 0.f;
            axis.value = math::StepTowards(axis.value, target, kAxisSensitivity * dt);
        } else {
            axis.value = math::StepTowards(axis.value, 0.f, kAxisGravity * dt);
        }
    }
}

// Opposite arrows cancel, and releasing them brings the tilt back to upright at the same rate.
void InputSystem::UpdateSimulatedTilt(float dt) {
    auto key = [this](Key k) { return held_[Index(k)] ? 1.f : 0.f; };
    Vec2 target{kSimulatedTiltDegrees * (key(Key::RightArrow) - key(Key::LeftArrow)),
                   kSimulatedTiltDegrees * (key(Key::UpArrow) - key(Key::DownArrow))};
    float step = kSimulatedTiltDegreesPerSecond * dt;
    simulatedTilt_.x = math::StepTowards(simulatedTilt_.x, target.x, step);
    simulatedTilt_.y = math::StepTowards(simulatedTilt_.y, target.y, step);
}

Vec3 InputSystem::acceleration() const {
    if (hasDeviceAcceleration_) return deviceAcceleration_;
    // Gravity seen by a device held upright, rolled right by x degrees and with its top
    // tipped toward the player by y degrees.
    float r = simulatedTilt_.x * math::DegToRad, p = simulatedTilt_.y * math::DegToRad;
    // The result always has length 1. Rolled right by 30 degrees it is (0.5, -0.87, 0); tipped by
    // 60 degrees it is (0, -0.5, 0.87).
    return {std::sin(r) * std::cos(p), -std::cos(r) * std::cos(p), std::sin(p)};
}

// Covers keyboard keys and mouse buttons, which share held_, but not pad or virtual buttons.
bool InputSystem::AnyKey() const {
    for (std::size_t i = 1; i < held_.size(); ++i) if (held_[i]) return true;
    return false;
}

bool InputSystem::AnyKeyDown() const {
    for (std::size_t i = 1; i < down_.size(); ++i) if (down_[i]) return true;
    return false;
}

// Mouse axes are not limited to -1..1: 25 pixels in a frame read 2.5. The sources are compared by
// strength and not added, so a key and the stick pushed together do not exceed the stronger one.
float InputSystem::Axis(const std::string& name, bool raw) const {
    float device = 0.f;
    if (name == "Mouse X") device = mouseDelta_.x * kMouseAxisPerPixel;
    else if (name == "Mouse Y") device = mouseDelta_.y * kMouseAxisPerPixel;
    else if (name == "Mouse ScrollWheel") device = wheel_ * kWheelAxisPerNotch;
    else if (auto it = keyAxes_.find(name); it != keyAxes_.end()) device = raw ? KeyAxisRaw(name) : it->second.value;
    // The left stick moves and steers wherever the movement keys do.
    if (name == "Horizontal") device = Stronger(device, PadAxisValue(PadAxis::LeftX));
    else if (name == "Vertical") device = Stronger(device, PadAxisValue(PadAxis::LeftY));
    return Stronger(device, VirtualAxis(name));
}

bool InputSystem::Button(const std::string& name) const {
    if (auto v = virtualButtons_.find(name); v != virtualButtons_.end() && v->second.held) return true;
    auto it = buttons_.find(name);
    return it != buttons_.end() && std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return Held(k); });
}

// Edges come from single keys and are not merged: with two keys bound, pressing the second while
// the first is held counts as another press.
bool InputSystem::ButtonDown(const std::string& name) const {
    if (auto v = virtualButtons_.find(name); v != virtualButtons_.end() && v->second.down) return true;
    auto it = buttons_.find(name);
    return it != buttons_.end() && std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return KeyDown(k); });
}

bool InputSystem::ButtonUp(const std::string& name) const {
    if (auto v = virtualButtons_.find(name); v != virtualButtons_.end() && v->second.up) return true;
    auto it = buttons_.find(name);
    return it != buttons_.end() && std::any_of(it->second.begin(), it->second.end(), [this](Key k) { return KeyUp(k); });
}

void InputSystem::MapButton(const std::string& name, std::vector<Key> keys) {
    auto& list = buttons_[name];
    for (Key k : keys)
        if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
}

void InputSystem::MapAxis(const std::string& name, std::vector<Key> negative, std::vector<Key> positive) {
    auto& a = keyAxes_[name];
    // Appended without a duplicate check, which does not affect the value because KeyAxisRaw asks
    // only whether any key of a side is held.
    a.negative.insert(a.negative.end(), negative.begin(), negative.end());
    a.positive.insert(a.positive.end(), positive.begin(), positive.end());
}

// Leaves held keys, pads and virtual axes as they are, so a held key still shows in the raw axis.
void InputSystem::ResetAxes() {
    for (auto& [name, a] : keyAxes_) a.value = 0.f;
    mouseDelta_ = {};
    wheel_ = 0.f;
}

void InputSystem::SetVirtualAxis(const std::string& name, float value, bool perFrame) {
    // An infinite value would beat each finite source in Stronger, so values that are not finite
    // are stored as 0.
    virtualAxes_[name] = {std::isfinite(value) ? value : 0.f, perFrame};
}

float InputSystem::VirtualAxis(const std::string& name) const {
    auto it = virtualAxes_.find(name);
    return it == virtualAxes_.end() ? 0.f : it->second.value;
}

// Works like SetKey: repeated presses or releases set no new edge. The first use of a name creates
// the button.
void InputSystem::VirtualButton(const std::string& name, bool down) {
    VButton& b = virtualButtons_[name];
    if (down && !b.held) {
        b.held = true;
        b.down = true;
    } else if (!down && b.held) {
        b.held = false;
        b.up = true;
    }
}

}  // namespace vk
