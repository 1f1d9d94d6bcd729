/*
 * Turns keys into presses of the on-screen buttons, so that keyboard input runs the same click
 * handlers. Each frame Update picks the key set by the mini-game component it finds, and ButtonFor
 * locates buttons by the method bound to their click.
 */
#include "minigames/MiniGameKeys.h"

#include <string>

#include "minigames/CodePanel.h"
#include "minigames/ComputerHack.h"
#include "minigames/MovingPin.h"
#include "platform/input/Input.h"
#include "platform/runtime/Reflection.h"
#include "platform/ui/Button.h"

VORNEK_REFLECT(MiniGameKeys);

namespace {
using vk::Key;
const Key kAlpha[10] = {Key::Alpha0, Key::Alpha1, Key::Alpha2, Key::Alpha3, Key::Alpha4,
                        Key::Alpha5, Key::Alpha6, Key::Alpha7, Key::Alpha8, Key::Alpha9};
const Key kPad[10] = {Key::Keypad0, Key::Keypad1, Key::Keypad2, Key::Keypad3, Key::Keypad4,
                      Key::Keypad5, Key::Keypad6, Key::Keypad7, Key::Keypad8, Key::Keypad9};

bool Down(Key k) { return vk::Input::KeyPressed(k); }
bool DigitDown(int d) { return Down(kAlpha[d]) || Down(kPad[d]); }
void Press(vk::Button* b) {
    if (b) b->Press();
}
}  // namespace

// Returns the first match, or null, which Press ignores. Digit 7 on the code panel, for example,
// looks for BtnPress bound with the argument "7", while an empty arg accepts any binding of the
// method.
vk::Button* MiniGameKeys::ButtonFor(const char* method, const char* arg) const {
    const std::string wantArg = arg;
    for (vk::Button* b : GetComponentsInChildren<vk::Button>())
        for (const auto& binding : b->onClick.bindings)
            if (binding.method == method && (wantArg.empty() || binding.arg.value().asString() == wantArg)) return b;
    return nullptr;
}

void MiniGameKeys::Update() {
    if (auto* hack = GetComponent<ComputerHack>()) {
        // Key 1 presses Btn[0] and key 5 presses Btn[4]; the size test covers a list with fewer
        // buttons than columns.
        for (int n = 1; n <= ComputerHack::Columns; ++n)
            if (DigitDown(n) && std::size_t(n - 1) < hack->Btn.size()) Press(hack->Btn[std::size_t(n - 1)].get());
        return;
    }
    if (GetComponent<CodePanel>()) {
        for (int d = 0; d <= 9; ++d)
            if (DigitDown(d)) Press(ButtonFor("BtnPress", std::to_string(d).c_str()));
        if (Down(Key::Backspace)) Press(ButtonFor("BackPressed"));
        if (Down(Key::Return) || Down(Key::KeypadEnter)) Press(ButtonFor("EnterPressed"));
        return;
    }
    // Searched among the children because the pick sits below the screen's root, unlike the two
    // components above.
    if (GetComponentInChildren<MovingPin>() && Down(Key::Space)) Press(ButtonFor("Tap"));
}
