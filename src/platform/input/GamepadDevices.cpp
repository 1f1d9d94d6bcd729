// Pads through SDL's game-controller API: its layout database turns any known pad into the
// same named sticks and buttons, which are fed to the input state by instance id.
#include "platform/input/GamepadDevices.h"

#include <SDL.h>  // Required for: SDL_GameController*, SDL_PeepEvents [Used in Pump()]

#include <map>

#include "platform/input/Gamepad.h"
#include "platform/input/InputFeed.h"
#include "platform/runtime/Log.h"

namespace vk::GamepadDevices {

namespace {

// Moves controller events from SDL's queue into InputFeed and owns the open controller handles.
// Start brings up SDL's controller subsystem, and Pump and Stop do nothing until that has
// succeeded. Pump takes the queued events in order, so a pad is opened and announced before its
// own axis and button events are passed on. Pads are known by SDL's instance id from opening to
// removal. Stop closes them through the same path as an unplugged pad.
bool gStarted = false;
// Owns the handles: an entry is added by OpenPad and closed and erased by ClosePad.
std::map<SDL_JoystickID, SDL_GameController*> gOpen;

// Spelled out case by case so that PadButton's order need not follow SDL's numbering. -1 tells
// Pump to ignore the button.
int PadButtonFrom(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return int(PadButton::South);
        case SDL_CONTROLLER_BUTTON_B: return int(PadButton::East);
        case SDL_CONTROLLER_BUTTON_X: return int(PadButton::West);
        case SDL_CONTROLLER_BUTTON_Y: return int(PadButton::North);
        case SDL_CONTROLLER_BUTTON_BACK: return int(PadButton::Back);
        case SDL_CONTROLLER_BUTTON_GUIDE: return int(PadButton::Guide);
        case SDL_CONTROLLER_BUTTON_START: return int(PadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return int(PadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return int(PadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return int(PadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return int(PadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return int(PadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return int(PadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return int(PadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return int(PadButton::DpadRight);
        default: return -1;  // paddles, touchpad, misc: not used by the game
    }
}

// SDL's raw range (sticks -32768..32767 with y down, triggers 0..32767) → ours (y up).
void FeedAxis(SDL_JoystickID id, Uint8 axis, Sint16 raw) {
    // Each side has its own divisor because the raw range is lopsided: 32767 gives exactly 1 and
    // -32768 exactly -1. A single divisor of 32767 would let the negative end slip just past -1.
    // No dead zone is applied here.
    const float v = raw >= 0 ? float(raw) / 32767.f : float(raw) / 32768.f;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: InputFeed::GamepadAxis(id, int(PadAxis::LeftX), v); break;
        // A stick pushed fully up arrives as -32768, becomes -1 and is fed as 1.
        case SDL_CONTROLLER_AXIS_LEFTY: InputFeed::GamepadAxis(id, int(PadAxis::LeftY), -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: InputFeed::GamepadAxis(id, int(PadAxis::RightX), v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: InputFeed::GamepadAxis(id, int(PadAxis::RightY), -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: InputFeed::GamepadAxis(id, int(PadAxis::LeftTrigger), v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: InputFeed::GamepadAxis(id, int(PadAxis::RightTrigger), v); break;
        default: break;
    }
}

// Takes a device index, which is just a position in SDL's current list and can shift as pads come
// and go. The instance id read from the opened pad is what later events carry, so that becomes the
// key.
void OpenPad(int deviceIndex) {
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Error(std::string("INPUT: cannot open gamepad ") + std::to_string(deviceIndex) + ": " + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (gOpen.count(id)) {  // SDL reports pads present at start twice at most; keep one handle
        // SDL counts opens of the same controller, so this gives back the extra one and leaves the
        // stored handle open.
        SDL_GameControllerClose(pad);
        return;
    }
    gOpen[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    InputFeed::GamepadAdded(id, name ? name : "gamepad");
    Log::Info(std::string("INPUT: gamepad connected: ") + (name ? name : "gamepad"));
}

// An unknown id is ignored, as happens when a pad that could not be opened is unplugged. The id is
// passed by value, so Stop can hand in a key of the very entry erased here.
void ClosePad(SDL_JoystickID id) {
    auto it = gOpen.find(id);
    if (it == gOpen.end()) return;
    SDL_GameControllerClose(it->second);
    gOpen.erase(it);
    InputFeed::GamepadRemoved(id);
    Log::Info("INPUT: gamepad disconnected");
}

}  // namespace

// May be called again: after success it returns at once, and after a failure it retries.
bool Start() {
    if (gStarted) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Error(std::string("INPUT: no gamepad support: ") + SDL_GetError() + " (keys and mouse still work)");
        return false;
    }
    gStarted = true;
    return true;
}

void Pump() {
    if (!gStarted) return;
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = 0;
    // Only the controller range is taken out, so keyboard, mouse and window events stay queued for
    // their own reader. A backlog of 150 events is read as 64, 64 and 22; the next call returns 0
    // and ends the loop, as would an error's -1.
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            switch (e.type) {
                // For this event `which` is a device index, while in the others it is an instance
                // id.
                case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
                case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
                case SDL_CONTROLLERAXISMOTION: FeedAxis(e.caxis.which, e.caxis.axis, e.caxis.value); break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    if (int b = PadButtonFrom(e.cbutton.button); b >= 0)
                        InputFeed::GamepadButton(e.cbutton.which, b, e.type == SDL_CONTROLLERBUTTONDOWN);
                    break;
                default: break;
            }
        }
    }
    // The raw joystick events behind them are of no use to the game; do not let them pile up.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

// Pads are closed while the subsystem still runs, and InputFeed hears of each removal.
void Stop() {
    if (!gStarted) return;
    while (!gOpen.empty()) ClosePad(gOpen.begin()->first);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gStarted = false;
}

}  // namespace vk::GamepadDevices
