#pragma once
// The bot's hands on the menus: from the splash it plays the menu as a person would — takes
// the start reward, buys and selects the best weapon it can afford, picks the highest open
// level and a character — pressing each widget where it stands on screen; after the mission
// the result screen's home button brings it back to the menu, where it reads the balances
// and ends the run. In a campaign run it plays missions 1 to 20 in order instead: the result
// screen's next button while next leads on (it wraps after 15), the home button and the next
// level's button after that, one summary line per mission and a total at the end. The second
// campaign is entered through the mission selection's second button once the save has it open
// (else the first campaign is played to open it, then home): the mission list's first entry,
// its pop-up's play button, the second character screen, then next on the result screen
// through its twenty missions. It does nothing in a run that starts in a gameplay scene.
namespace vk {
class World;
}

namespace vk::app {

/// Adds the menu driver to `world` (kept across scene loads); `campaign` 1 plays the first
/// campaign, 2 the second (after the first when the save has the second locked).
void StartMenuBot(World& world, int campaign = 0);
/// Called once the mission bot has read the result; true when the menu driver goes on from
/// there (to the next mission, or home to end the run at the menu), false when the run should
/// end now.
bool MenuBotTakesOver(bool won, int mission, double gameSeconds);
/// The missions a campaign plays (either campaign).
inline constexpr int kCampaignMissions = 20;

}  // namespace vk::app
