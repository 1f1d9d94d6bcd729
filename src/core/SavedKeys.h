#pragma once
// The saved progress: every key the game reads or writes in the persistent store
// (platform/store/SaveStore.h), with the value a read returns while the key is absent.
// Each value is one entry, read where it is needed and written the moment it changes.
// Keys are case-sensitive and their spelling is part of the save format: never rename one.
#include <string>       // Required for: std::string [Used in Guns(), Purchased()]
#include <string_view>  // Required for: std::string_view [Used in Purchased()]

namespace SavedKeys {

// ---- Mission progress (int) ----
/// The mission number selected on the mission list's play button.
inline constexpr const char* CurrentMission = "CurrentMission";
inline constexpr int CurrentMissionDefault = 1;
/// The highest mission open on the mission list.
inline constexpr const char* UnlockedMission = "UnlockedMission";
inline constexpr int UnlockedMissionDefault = 1;
/// The highest mission number completed; never decreases through play.
inline constexpr const char* LevelsCleared = "LevelsCleared";
inline constexpr int LevelsClearedDefault = 0;

// ---- Currencies (int) ----
inline constexpr const char* TotalCash = "TotalCash";
inline constexpr int TotalCashDefault = 100;
inline constexpr const char* TotalGold = "TotalGold";
inline constexpr int TotalGoldDefault = 10;
inline constexpr const char* Dollars = "Dollars";
inline constexpr int DollarsDefault = 0;
/// Spent (500 at a time) to skip a lock mini-game; read without a default.
inline constexpr const char* Cash = "Cash";
inline constexpr int CashDefault = 0;
/// Shown on the main menu; nothing writes it.
inline constexpr const char* CurrentScore = "CurrentScore";
inline constexpr int CurrentScoreDefault = 0;

// ---- Loadout (int) ----
/// The selected weapon as its store position + 2 (2 = store position 0).
inline constexpr const char* CurrentGun = "CurrentGun";
inline constexpr int CurrentGunDefault = 2;
/// "Guns0" ... "Guns5": the kit weapon-order position to unlock for the purchased weapon at
/// store position `storePosition`. No default: presence is tested first, and a key once
/// written is never rewritten.
inline std::string Guns(int storePosition) { return "Guns" + std::to_string(storePosition); }
/// The store positions the mission controller looks up under Guns(i): 0 to GunsCount - 1.
inline constexpr int GunsCount = 6;
/// weaponName + "Purchased": 1 once the weapon is bought (or shown as a default item).
inline std::string Purchased(std::string_view weaponName) { return std::string(weaponName) + "Purchased"; }
inline constexpr int PurchasedDefault = 0;
/// The chosen character's index; read without a default. (Spelling is the save format's.)
inline constexpr const char* SelectChracter = "SelectChracter";
inline constexpr int SelectChracterDefault = 0;
/// The character last shown while browsing; read without a default.
inline constexpr const char* SelectionIndex = "selectionIndex";
inline constexpr int SelectionIndexDefault = 0;

// ---- Settings ----
inline constexpr const char* MusicVolume = "MusicVolume";  ///< float, 0..1
inline constexpr float MusicVolumeDefault = 0.5f;
inline constexpr const char* SoundVolume = "SoundVolume";  ///< float, 0..1
inline constexpr float SoundVolumeDefault = 0.5f;
/// int: 1 = sound on (listener volume 1); any other value = off.
inline constexpr const char* Sound = "Sound";
inline constexpr int SoundDefault = 1;
/// float: the look speed, whoever writes it. The settings and pause sliders show it ÷ 5 and
/// store their value × 5; the look reads it with its own `sensitivity` field (4) as default.
inline constexpr const char* Sensitivity = "Sensitivity";
inline constexpr float SensitivityLookDefault = 4.f;

// ---- Desktop settings (int) ----
// The game's own keys beside the ones above; a missing key reads as its default. Written by
// the settings panels (GameSettings) and, for the window's place, when the game quits.
/// The window's size when not full screen, pixels.
inline constexpr const char* DisplayWidth = "DisplayWidth";
inline constexpr int DisplayWidthDefault = 1280;
inline constexpr const char* DisplayHeight = "DisplayHeight";
inline constexpr int DisplayHeightDefault = 720;
/// 1 = full screen at the desktop's resolution.
inline constexpr const char* DisplayFullScreen = "DisplayFullScreen";
inline constexpr int DisplayFullScreenDefault = 0;
/// 1 = wait for the display's refresh.
inline constexpr const char* DisplayVSync = "DisplayVSync";
inline constexpr int DisplayVSyncDefault = 1;
/// The window's top-left corner in screen pixels; absent until the game first quits windowed.
inline constexpr const char* WindowX = "WindowX";
inline constexpr const char* WindowY = "WindowY";
/// 1 = pushing the mouse (or a stick) up looks down.
inline constexpr const char* LookInvert = "LookInvert";
inline constexpr int LookInvertDefault = 0;
/// 1 = the mouse is captured while playing: hidden, turning the view without a button held.
inline constexpr const char* MouseCapture = "MouseCapture";
inline constexpr int MouseCaptureDefault = 0;

// ---- First-time flags (int, 1 once done) ----
inline constexpr const char* StartCashAwarded = "StartCashAwarded";
inline constexpr int StartCashAwardedDefault = 0;
/// Read without a default; any value other than 1 shows the pin lock's tips.
inline constexpr const char* TutorialShown = "Tutorial_Shown";
inline constexpr int TutorialShownDefault = 0;
inline constexpr const char* FirstTimeHack = "FirstTime_Hack";
inline constexpr int FirstTimeHackDefault = 0;

// ---- The shooter kit's own key (int) ----
/// Read without a default when the kit's player starts; 2 would switch on its wave-mode
/// objects. Nothing in this game writes it, so they stay off.
inline constexpr const char* GameType = "Game Type";
inline constexpr int GameTypeDefault = 0;

}  // namespace SavedKeys
