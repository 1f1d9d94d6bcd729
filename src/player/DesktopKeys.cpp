/*
 * Polls keys, pad and mouse once a frame and turns them into calls on the UIController operations
 * behind the HUD buttons. Update answers pause first, then works out whether play is running, sets
 * the mouse capture, collects requests and performs them while playing. Collecting depends on the
 * trigger states kept from the last frame, so it runs even when its result is dropped. The same
 * binding table feeds the HUD labels: Start matches buttons to rows by operation name, and the
 * texts are swapped when a pad is connected or removed.
 */
#include "player/DesktopKeys.h"

#include "core/GameController.h"
#include "core/GameSettings.h"
#include "core/Paused.h"
#include "core/UIController.h"
#include "minigames/MiniGameKeys.h"
#include "platform/input/Input.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/object/Entity.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/InputControl.h"

using vk::Gamepad;
using vk::Input;
using vk::Key;
using vk::PadButton;

VORNEK_REFLECT(DesktopKeys, FIELD(input), FIELD(labelButtons));

const std::vector<DesktopKeys::Binding>& DesktopKeys::Bindings() {
    using A = Action;
    using P = PadSource;
    // Row order is the order in which one frame's requests are performed. The operation names are
    // compared with the calls bound to the HUD buttons, so a renamed UIController operation needs
    // its row changed too or its button gets no label. Trigger rows carry PadButton::Count because
    // their padButton is not read. The table is static, which keeps the Binding pointers held by
    // the labels valid.
    static const std::vector<Binding> table = {
        {A::Fire, Key::F, P::RightTrigger, PadButton::Count, true, "OnFireButtonClick", "F", "RT"},
        {A::Reload, Key::R, P::Button, PadButton::West, false, "OnReloadButtonClick", "R", "X"},
        {A::NextCover, Key::Space, P::Button, PadButton::South, false, "OnNextCoverButtonClick", "SPACE", "A"},
        {A::LeftCover, Key::Q, P::Button, PadButton::LeftShoulder, false, "OnLeftCoverButtonClick", "Q", "LB"},
        {A::RightCover, Key::E, P::Button, PadButton::RightShoulder, false, "OnRightCoverButtonClick", "E", "RB"},
        {A::Crouch, Key::C, P::Button, PadButton::East, true, "OnCoverButtonClick", "C", "B"},
        {A::Zoom, Key::Z, P::LeftTrigger, PadButton::Count, false, "OnZoomButtonClick", "Z", "LT"},
        {A::Grenade, Key::G, P::Button, PadButton::DpadUp, true, "OnGrenadeButtonClick", "G", "UP"},
        {A::View, Key::V, P::Button, PadButton::North, false, "OnGameTypeButtonClick", "V", "Y"},
        {A::NextWeapon, Key::Alpha2, P::Button, PadButton::DpadRight, true, "OnNextWeaponButtonClick", "2", "RIGHT"},
        {A::PrevWeapon, Key::Alpha1, P::Button, PadButton::DpadLeft, true, "OnPrevWeaponButtonClick", "1", "LEFT"},
        {A::Door, Key::O, P::Button, PadButton::DpadDown, false, "OpenDoor", "O", "DOWN"},
        {A::Pause, Key::Escape, P::Button, PadButton::Start, false, "OnPauseButtonClick", "ESC", "START"},
    };
    return table;
}

// Returns a pointer into the static table, or null for an action without a row. PauseKeys uses the
// result unchecked, so the Pause row has to stay.
const DesktopKeys::Binding* DesktopKeys::BindingFor(Action action) {
    for (const Binding& b : Bindings())
        if (b.action == action) return &b;
    return nullptr;
}

void DesktopKeys::OnCreate() {
    if (!input) input = GetComponent<InputControl>();
}

namespace {
/// Escape (or the pad's Start) toggles the pause panel; losing the window only ever pauses.
/// Nothing happens while another pop-up holds time still (a result screen, the health offer).
void PauseKeys(UIController& ui) {
    const DesktopKeys::Binding* pause = DesktopKeys::BindingFor(DesktopKeys::Action::Pause);
    const bool toggle = Input::KeyPressed(pause->key) || Gamepad::ButtonPressed(pause->padButton);
    const bool background = Input::focusLostThisFrame();
    if (!toggle && !background) return;
    Vornek::Paused* panel = ui.pausePanel ? ui.pausePanel->GetComponent<Vornek::Paused>() : nullptr;
    // With the panel already open, only the toggle acts, by resuming; a lost focus leaves it open.
    if (panel && ui.pausePanel->activeInHierarchy()) {
        if (toggle) panel->ResumeButton();
    } else if (vk::Time::timeScale > 0.f) {
        ui.OnPauseButtonClick();
    }
}
}  // namespace

// Both flags gather several sources, so Z and the left trigger in the same frame still make one
// Zoom request. For example, if the right trigger goes from 0.4 to 0.6, rt is true while
// rightTrigger_ is false, which gives {Fire, true}; falling back to 0.3 gives {Fire, false}.
std::vector<DesktopKeys::Request> DesktopKeys::ReadRequests(bool zoomed) {
    std::vector<Request> out;
    const bool lt = Gamepad::AxisValue(vk::PadAxis::LeftTrigger) > kTriggerPressed;
    const bool rt = Gamepad::AxisValue(vk::PadAxis::RightTrigger) > kTriggerPressed;
    for (const Binding& b : Bindings()) {
        if (b.action == Action::Pause) continue;  // PauseKeys
        bool down = false, up = false;
        // F reaches the player controller directly; the table only names it.
        if (b.key != Key::None && b.action != Action::Fire) {
            down |= Input::KeyPressed(b.key);
            up |= Input::KeyReleased(b.key);
        }
        switch (b.padSource) {
            case PadSource::Button:
                down |= Gamepad::ButtonPressed(b.padButton);
                up |= Gamepad::ButtonReleased(b.padButton);
                break;
            case PadSource::LeftTrigger:
                down |= lt && !leftTrigger_;
                up |= !lt && leftTrigger_;
                break;
            case PadSource::RightTrigger:
                down |= rt && !rightTrigger_;
                up |= !rt && rightTrigger_;
                break;
            case PadSource::None: break;
        }
        // A captured mouse cannot press the HUD, so its left button is the trigger.
        if (b.action == Action::Fire && Input::mouseCaptured()) {
            down |= Input::MousePressed(0);
            up |= Input::MouseReleased(0);
        }
        if (b.action == Action::Zoom) {
            const float wheel = Input::mouseScrollDelta().y;
            // The Zoom request carries no direction, so the wheel counts only when it would change
            // the state: up while not zoomed, down while zoomed. A scroll of +1 while already
            // zoomed asks for nothing.
            if ((wheel > 0.f && !zoomed) || (wheel < 0.f && zoomed)) down = true;
        }
        // The press goes in before the release, so a held key struck and let go within one frame
        // still arrives in the right order. Tap actions drop their release.
        if (down) out.push_back({b.action, true});
        if (up && b.held) out.push_back({b.action, false});
    }
    // Stored after the loop, because the rows above compare against last frame's states.
    leftTrigger_ = lt;
    rightTrigger_ = rt;
    return out;
}

// Held actions pass r.down on, so their operations see both press and release; the tap operations
// take no argument and run once per press.
void DesktopKeys::Perform(UIController& ui, Request r) {
    switch (r.action) {
        case Action::Fire: ui.OnFireButtonClick(r.down); break;
        case Action::Reload: ui.OnReloadButtonClick(); break;
        case Action::NextCover: ui.OnNextCoverButtonClick(); break;
        case Action::LeftCover: ui.OnLeftCoverButtonClick(); break;
        case Action::RightCover: ui.OnRightCoverButtonClick(); break;
        case Action::Crouch: ui.OnCoverButtonClick(r.down); break;
        case Action::Zoom: ui.OnZoomButtonClick(); break;
        case Action::Grenade: ui.OnGrenadeButtonClick(r.down); break;
        case Action::View: ui.OnGameTypeButtonClick(); break;
        case Action::NextWeapon:
            // Done on the press alone and before the weapon switch; the release goes straight to
            // the HUD operation. PrevWeapon follows the same order.
            if (r.down && GameController::Instance()) GameController::Instance()->UnlockPurchaseGuns();
            ui.OnNextWeaponButtonClick(r.down);
            break;
        case Action::PrevWeapon:
            if (r.down && GameController::Instance()) GameController::Instance()->UnlockPurchaseGuns();
            ui.OnPrevWeaponButtonClick(r.down);
            break;
        case Action::Door:
            // Only while the door button shows: the player stands at a locked door.
            if (ui.Door && ui.Door->activeInHierarchy()) ui.OpenDoor();
            break;
        case Action::Pause: break;  // never requested: PauseKeys answers it
    }
}

void DesktopKeys::Update() {
    GameController* gc = GameController::Instance();
    UIController* ui = gc ? gc->uiController.get() : nullptr;
    const bool lockOpen = MiniGameKeys::AnyOpen();
    // Runs before `playing` is worked out and does not depend on it, since Escape must also answer
    // at time scale 0. A time scale changed here already counts for the rest of this frame.
    if (ui && !lockOpen) PauseKeys(*ui);
    // True only with a HUD and an InputControl, time moving, no mini-game open and the player not
    // restarting. It implies that ui is set, which the Perform call below relies on.
    const bool playing = input && ui && vk::Time::timeScale > 0.f && !lockOpen &&
                         !(input->FPSPlayerComponent && input->FPSPlayerComponent->restarting);
    // Set anew each frame, so the mouse is let go as soon as play stops, the setting is off or the
    // window loses focus.
    Input::SetMouseCaptured(playing && GameSettings::CaptureMouse() && Input::hasFocus());
    // Catches a pad plugged in or pulled out during play; otherwise the texts are left alone.
    if (labelButtons && Gamepad::connected() != padLabels_) RefreshLabels();
    // Read every frame, so trigger edges stay true to the pad even while the keys are still.
    std::vector<Request> requests = ReadRequests(input && input->zoomHold);
    // Requests read while not playing are dropped, not saved. A trigger pulled during a pause and
    // still held afterwards is no new press.
    if (!playing) return;
    for (Request r : requests) Perform(*ui, r);
}

// Update no longer runs once this is disabled, so the capture would otherwise stay as it was last
// set.
void DesktopKeys::OnDisable() { Input::SetMouseCaptured(false); }

// ---- labels on the HUD buttons ----------------------------------------------------------------

void DesktopKeys::Start() {
    if (labelButtons) LabelHudButtons();
}

void DesktopKeys::LabelHudButtons() {
    // Finds the row whose operation the button calls, looking at its click calls before its
    // pointer-down calls. The target must be a UIController, so a method of the same name on
    // another object gives no label.
    auto operationOf = [](const vk::Button& button) -> const Binding* {
        for (const auto* event : {&button.onClick.bindings, &button.onPointerDown.bindings})
            for (const vk::UiBinding& call : *event)
                for (const Binding& b : Bindings())
                    if (call.method == b.hudOperation && call.target && call.target->typeName() == "UIController")
                        return &b;
        return nullptr;
    };
    for (vk::Button* button : vk::FindAll<vk::Button>(true)) {
        const Binding* b = operationOf(*button);
        // Skips buttons that call none of the operations, and those that already have a tag, so no
        // second one is stacked on top.
        if (!b || button->transform()->Find("KeyLabel")) continue;
        // A small tag in the button's lower-right corner, above its own caption.
        vk::UiRect* r = vk::UI::CreateElement("KeyLabel", button->transform());
        // Anchor and pivot share the corner (1, 0), so the 64 by 18 box extends left and up from
        // it, moved 2 units inward on both axes.
        r->anchorMin = r->anchorMax = {1.f, 0.f};
        r->pivot = {1.f, 0.f};
        r->anchorOffset = {-2.f, 2.f};
        r->boxSize = {64.f, 18.f};
        vk::Text* t = r->entity()->AddComponent<vk::Text>();
        t->fontSize = 13;
        t->alignment = vk::TextAnchor::LowerRight;
        t->color = vk::Color{1.f, 0.93f, 0.55f, 0.95f};
        // Lets presses on the tag reach the button beneath it.
        t->catchesPointer = false;
        labels_.push_back({t, b});
    }
    // The tags were created without text; this fills them for the device connected now.
    RefreshLabels();
}

void DesktopKeys::RefreshLabels() {
    padLabels_ = Gamepad::connected();
    for (Label& l : labels_)
        if (l.text) l.text->text = padLabels_ ? l.binding->padLabel : l.binding->keyLabel;
}
