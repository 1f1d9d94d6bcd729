#include "minigames/MiniGameContract.h"

#include "core/SavedKeys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Text.h"

namespace MiniGame {

bool PayToSkip(vk::Text* message) {
    const int cash = vk::SaveStore::GetInt(SavedKeys::TotalCash, SavedKeys::TotalCashDefault);
    if (cash < SkipPrice) {
        if (message) message->text = NotEnoughCoins;
        return false;
    }
    if (!vk::SaveStore::SetInt(SavedKeys::TotalCash, cash - SkipPrice)) {
        // Not stored: the player keeps the cash and the lock stays as it is.
        vk::Log::Error("MINIGAME: could not save the cash debit; the lock was not skipped. Try again.");
        return false;
    }
    vk::Log::Info("MINIGAME: paid " + std::to_string(SkipPrice) + " cash to skip, " +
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
