#pragma once
// The bot of `vornek --bot`: plays the loaded cover-path mission as a player would, with a
// player's limits (it sees only what is on screen and in sight, reacts after a moment, turns
// at a capped rate, its aim wanders) and through the on-screen buttons — turns toward the
// nearest soldier it sees (a rocket soldier showing its aim first), looks around when it sees
// none and toward shots it hears off screen, fires in bursts, ducks from a rocket it sees
// coming, reloads (crouched), moves on when a cover's fight is over and takes the free-health
// offer when low. It prints one line per notable event and a summary, and sets the exit
// code: 0 won, 1 lost (or out of time).
#include <cstdint>

namespace vk {
class World;
}

namespace vk::app {

struct BotOptions {
    double gameSecondsLimit = 1200.0;  ///< Gives up (lost) after this much game time.
    float skill = 0.5f;                ///< 0 clumsy .. 1 sharp: reaction, turn rate, steadiness of aim.
    std::uint64_t seed = 1;            ///< Seeds the wander of its aim.
    /// 0: one mission. 1: from the splash through the menu, missions 1 to 20 in order.
    int campaign = 0;
};

/// Prints one bot line: "bot <game seconds>  <prefix><text>", flushed at once (tests read it).
void BotSay(const char* prefix, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

/// Adds the bot to `world`; it lives across scene loads until the mission has a result.
void StartBot(World& world, BotOptions options = {});
/// The mission-playing part alone (a campaign starts a fresh one for each mission).
void StartMissionBots(World& world, BotOptions options);

}  // namespace vk::app
