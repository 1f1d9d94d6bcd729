#pragma once
// The bot's hands on the menus: from the splash it plays the menu as a person would — takes
// the start reward, buys and selects the best weapon it can afford, picks the highest open
// level and a character — pressing each widget where it stands on screen; after the mission
// the result screen's home button brings it back to the menu, where it reads the balances
// and ends the run. It does nothing in a run that starts in a gameplay scene.
namespace vk {
class World;
}

namespace vk::app {

/// Adds the menu driver to `world` (kept across scene loads).
void StartMenuBot(World& world);
/// Called once the mission bot has read the result; true when the menu driver goes on from
/// there (it presses home and ends the run at the menu), false when the run should end now.
bool MenuBotTakesOver(bool won);

}  // namespace vk::app
