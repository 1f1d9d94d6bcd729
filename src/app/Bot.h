#pragma once
// The bot of `vornek --bot`: plays the loaded cover-path mission as a player would, through
// the player controller's input operations and the look component — turns toward the
// nearest living enemy's head, fires in bursts, reloads (crouched), moves on when a cover's
// fight is over and takes the free-health offer when low. It prints one line per notable
// event and a summary, and sets the exit code: 0 won, 1 lost (or out of time).
namespace vk {
class World;
}

namespace vk::app {

struct BotOptions {
    double gameSecondsLimit = 1200.0;  ///< Gives up (lost) after this much game time.
};

/// Adds the bot to `world`; it lives across scene loads until the mission has a result.
void StartBot(World& world, BotOptions options = {});

}  // namespace vk::app
