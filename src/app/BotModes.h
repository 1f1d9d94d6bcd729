#pragma once
// The bot's hands for the special missions: the skydive (closes the start pop-up, presses
// jump and the parachute button, steers with the on-screen joystick and the descent slider
// toward the landing target it sees) and the swim (closes the pop-up, dives, holds the
// joystick forward and turns with the touch pad toward where it swims). It uses the same
// buttons and pointer presses a player uses; the cover-path bot reports the result.
namespace vk {
class Entity;
}

namespace vk::app {

/// Adds the special-mission hands to the bot's object.
void AddModesBot(Entity* bot);

}  // namespace vk::app
