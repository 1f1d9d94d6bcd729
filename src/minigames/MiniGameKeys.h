#pragma once
// MiniGameKeys: desktop keys for a lock screen, pressing the screen's own buttons — the
// number keys stop the hack's columns (1 to 5) and type the code panel's digits (Backspace
// and Enter are its back and enter keys); Space taps the pin lock's pick. While any lock
// screen shows, the HUD's desktop keys stand still (the player does not walk off).
// Sits on a lock screen's root object.
#include "platform/object/Component.h"

namespace vk {
class Button;
}

class MiniGameKeys : public vk::Behaviour {
public:
    /// A lock screen with its keys is showing.
    static bool AnyOpen() { return openScreens_ > 0; }

    void OnEnable() override { ++openScreens_; }
    void OnDisable() override { --openScreens_; }
    void Update() override;

    /// The button under this screen whose click calls `method` (with `arg` when not empty).
    vk::Button* ButtonFor(const char* method, const char* arg = "") const;

private:
    static inline int openScreens_ = 0;
};
