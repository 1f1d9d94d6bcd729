#pragma once
// FPSInput: the kit's input interface — the flags and axes the player rig reads each frame
// (walker, weapons, camera). It sits on the player object; something else sets the flags
// (the game's input controller derives from it and fills them from buttons and keys).
// The kit only reads it; "Press" flags are acted on at their rising edge.
#include "platform/object/Component.h"
#include "platform/object/Math.h"

namespace vk {

class FPSInput : public Behaviour {
public:
    // ---- set by the game (buttons, keys, the cover path) ----
    bool fireHold = false;         ///< Fire held.
    bool reloadPress = false;      ///< Reload (rising edge starts a reload).
    bool crouchHold = false;       ///< Crouch: each rising edge toggles crouching.
    bool sprintHold = false;       ///< Sprint held.
    bool zoomHold = false;         ///< Aim down sights while true (a toggle the game flips).
    bool grenadeHold = false;      ///< Grenade: the throw happens at the rising edge.
    bool selectNextPress = false;  ///< Next weapon (rising edge).
    bool selectPrevPress = false;  ///< Previous weapon (rising edge).
    bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
    float moveXButton = 0.f;       ///< -1, 0 or +1 from the movement buttons.
    float moveYButton = 0.f;
    float moveX = 0.f;             ///< Raw horizontal joystick axis, -1..1.
    float moveY = 0.f;             ///< Raw vertical joystick axis, -1..1.
    float deadzone = 0.2f;         ///< Axis magnitude below which the walker ignores the axes.

    // ---- the rest of the kit's interface (read by the kit; this game never sets them) ----
    bool jumpPress = false;
    bool proneHold = false;
    bool leanLeftHold = false, leanRightHold = false;
    bool usePress = false;
    bool toggleCameraPress = false;  ///< Rising edge flips first/third-person view.
    bool meleePress = false;
    bool flashlightPress = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;
    bool movePress = false;
    bool throwHold = false;
    bool helpPress = false;
    bool menuPress = false;
    bool pausePress = false;
    bool selectWeap[10] = {};        ///< Weapon slot keys 0..9 (rising edge selects that position).
    float mouseWheel = 0.f;          ///< Wheel notches this frame (+ next weapon, - previous).
    float lookX = 0.f, lookY = 0.f;  ///< Look axes (the look component has its own input).
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;

    /// Movement input in -1..1 per axis: the joystick axes outside the dead zone, else the
    /// movement buttons.
    Vec2 MoveInput() const;
};

}  // namespace vk
