#pragma once
// What the three lock mini-games share besides their result event: the pay shortcut, which
// spends the cash the player owns ("TotalCash", the amount the HUD and the store show), and
// the trace lines of an opening and its result.
#include <string>

namespace vk {
class Text;
}

namespace MiniGame {

/// The price of skipping a mini-game, in "TotalCash".
inline constexpr int SkipPrice = 500;
/// Shown in the screen's message line when the player owns less than SkipPrice.
inline constexpr const char* NotEnoughCoins = "NOT ENOUGH COINS!";

/// The pay shortcut: with at least SkipPrice "TotalCash" it debits exactly SkipPrice in one
/// store transaction and returns true; otherwise `message` reads NotEnoughCoins, nothing
/// else changes, and it returns false.
bool PayToSkip(vk::Text* message);

/// How a result came about, for the trace: "played", "paid" or "video".
inline constexpr const char* Played = "played";
inline constexpr const char* Paid = "paid";
inline constexpr const char* Video = "video";

/// `kind` is the door's lock type name: "pinLock", "codeLock" or "laptopHack".
void TraceOpened(const std::string& kind);
void TraceResult(const std::string& kind, bool success, const std::string& how);

}  // namespace MiniGame
