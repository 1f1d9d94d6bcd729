/*
 * Holds what the lock mini-games share: a paid skip that checks and debits the saved cash, and the
 * trace lines for openings and results.
 */
#include "minigames/MiniGameContract.h"

#include "core/SavedKeys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"

namespace MiniGame {

bool PayToSkip(vk::Text* message) {
    vk::SaveStore::Transaction debit;
    const int cash = debit.GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault);
    // Exactly 500 is enough and leaves 0; 499 is refused before the transaction has been given any
    // change.
    if (cash < SkipPrice) {
        if (message) message->text = NotEnoughCoins;
        return false;
    }
    // Takes the same default as the read above, so the check and the debit agree when no amount
    // has been saved yet.
    debit.AddInt(SavedKeys::TotalCash, -SkipPrice, SavedKeys::TotalCashDefault);
    // A commit the file cannot take now is kept in memory and saved later: the debit stands.
    debit.Commit();
    vk::Log::Info("MINIGAME: paid " + std::to_string(SkipPrice) + " cash to skip a lock, " +
                  std::to_string(cash - SkipPrice) + " left");
    return true;
}

void TraceOpened(const std::string& kind) {
    vk::World::Current().Trace("minigame_opened", vk::Value::Object({{"kind", kind}}));
}

void TraceResult(const std::string& kind, bool success, const std::string& how) {
    vk::World::Current().Trace("minigame_result",
                               vk::Value::Object({{"kind", kind}, {"success", success}, {"how", how}}));
}

}  // namespace MiniGame
