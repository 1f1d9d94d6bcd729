#pragma once
// InputSystem: the world's input state behind Input, VirtualInput and InputFeed. Events are
// queued as fed and applied together when the frame's input begins (BeginFrame), which also
// delivers the mouse and fingers to the UI as pointers. Engine-internal: game code reads
// input through Input.h.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/input/Gamepad.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/object/Math.h"
#include "platform/runtime/Services.h"

namespace vk {

class InputSystem : public WorldService {
public:
    InputSystem();

    /// The current world's input, created (with a headless input pump when no window is open)
    /// on first use.
    static InputSystem& Get();
    /// Get() for its side effect: the world's input is in place before its first frame.
    static void Ensure() { Get(); }

    struct Event {
        enum class Kind {
            Key, MouseMove, MouseMoveBy, MouseButton, Wheel, Touch, Acceleration, VirtualButton, FocusLost, FocusGained,
            PadAdded, PadRemoved, PadAxis, PadButton
        } kind;
        int code = 0;          // key, mouse button, touch phase, pad axis or button
        int pad = 0;           // pad id
        bool down = false;
        float x = 0, y = 0, z = 0;
        long finger = 0;
        std::string name;      // virtual button, pad name
    };
    void Queue(Event e) { queue_.push_back(std::move(e)); }
    /// See InputFeed::BeginFrame.
    void BeginFrame();
    /// True while BeginFrame applies events and the UI handles them.
    bool inInputPhase() const { return inPhase_; }

    // ---- state (read through Input) ----
    bool Held(Key k) const { return held_[Index(k)]; }
    bool KeyDown(Key k) const { return down_[Index(k)]; }
    bool hasFocus() const { return focused_; }
    bool focusLostThisFrame() const { return focusLost_; }
    bool KeyUp(Key k) const { return up_[Index(k)]; }
    bool AnyKey() const;
    bool AnyKeyDown() const;
    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    float wheel() const { return wheel_; }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec3 acceleration() const;

    // ---- gamepads (merged over every connected pad) ----
    int padCount() const { return int(pads_.size()); }
    std::string lastPadName() const;
    float PadAxisValue(PadAxis a) const;
    bool PadHeld(PadButton b) const;
    bool PadDown(PadButton b) const { return std::size_t(b) < padDown_.size() && padDown_[std::size_t(b)]; }
    bool PadUp(PadButton b) const { return std::size_t(b) < padUp_.size() && padUp_[std::size_t(b)]; }

    /// The game wants the mouse captured (hidden, moving only the view); the window applies it
    /// while it has the focus.
    bool mouseCaptureWanted = false;

    float Axis(const std::string& name, bool raw) const;
    bool Button(const std::string& name) const;
    bool ButtonDown(const std::string& name) const;
    bool ButtonUp(const std::string& name) const;
    void MapButton(const std::string& name, std::vector<Key> keys);
    void MapAxis(const std::string& name, std::vector<Key> negative, std::vector<Key> positive);
    void ResetAxes();

    // ---- virtual input ----
    void SetVirtualAxis(const std::string& name, float value, bool perFrame);
    void ClearVirtualAxis(const std::string& name) { virtualAxes_.erase(name); }
    bool VirtualAxisExists(const std::string& name) const { return virtualAxes_.count(name) != 0; }
    float VirtualAxis(const std::string& name) const;
    void VirtualButton(const std::string& name, bool down);
    bool compatibility = true;

private:
    static std::size_t Index(Key k) { return std::size_t(k) < std::size_t(Key::Count) ? std::size_t(k) : 0; }
    void Apply(const Event& e);
    void SetKey(Key k, bool down);
    void ApplyTouch(const Event& e);
    void ApplyPad(const Event& e);
    void UpdateAxes(float dt);
    void UpdateSimulatedTilt(float dt);
    float KeyAxisRaw(const std::string& name) const;

    std::vector<Event> queue_;  // fed since the last BeginFrame, in order
    bool inPhase_ = false;
    int begunFrame_ = -1;

    std::array<bool, std::size_t(Key::Count)> held_{}, down_{}, up_{};
    bool focused_ = true;     // the window has the keyboard (always, headless)
    bool focusLost_ = false;  // it lost it this frame
    Vec2 mouse_;
    Vec2 mouseDelta_;
    float wheel_ = 0.f;

    std::vector<Touch> touches_;
    std::map<long, int> fingerIds_;  // SDL finger id → small id

    struct Pad {
        std::array<float, std::size_t(PadAxis::Count)> axes{};
        std::array<bool, std::size_t(PadButton::Count)> held{};
        std::string name;
        long order = 0;  // when it was connected: the latest names the pads
    };
    std::map<int, Pad> pads_;
    long padsConnected_ = 0;
    std::array<bool, std::size_t(PadButton::Count)> padDown_{}, padUp_{};

    bool hasDeviceAcceleration_ = false;
    Vec3 deviceAcceleration_{0, -1, 0};
    Vec2 simulatedTilt_;  // degrees about forward (x) and sideways (y)

    struct KeyAxis {
        std::vector<Key> negative, positive;
        float value = 0.f;  // smoothed
    };
    std::map<std::string, KeyAxis> keyAxes_;
    std::map<std::string, std::vector<Key>> buttons_;

    struct VAxis {
        float value = 0.f;
        bool perFrame = false;
    };
    std::map<std::string, VAxis> virtualAxes_;
    struct VButton {
        bool held = false, down = false, up = false;
    };
    std::map<std::string, VButton> virtualButtons_;
};

}  // namespace vk
