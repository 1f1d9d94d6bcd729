#pragma once
// Pressing on-screen buttons as a finger does, for the bots of `vornek`: a pointer goes down
// at the middle of the button as laid out on screen and the UI's own hit-testing delivers it
// (at the start of the next frame), so a hidden or covered button is missed and one that is
// switched off swallows the press, exactly as for a player.
#include <string>

#include "platform/object/Math.h"

namespace vk {
class Button;
class Entity;
}

namespace vk::app {

/// The Button on the active object at `path` (e.g. "Canvas/HUD/Fire"), or nullptr.
Button* FindButton(const std::string& path);
/// The object Entity::Find gives for `path`, from the bots' own lists (see BotPress.cpp).
Entity* FindByPath(const std::string& path);
/// The middle of `button` on screen (pixels from the bottom-left) when a press there reaches
/// it: it is drawn and it is the topmost element taking hits at that point. False otherwise.
bool ButtonScreenPoint(const Button* button, Vec2& out);
/// Puts finger `finger` down on the button. False (and no press) when it cannot be reached.
bool PressButton(const Button* button, int finger);
/// Lifts finger `finger` where it went down (nothing when it is not down).
void ReleaseFinger(int finger);
/// Lifts every finger still down (a bot's hands leaving the screen at the end of a mission).
void ReleaseAllFingers();
/// A tap: down and up on the button within one frame's events (its onClick runs when interactable).
bool TapButton(const Button* button, int finger);

}  // namespace vk::app
