/*
 * Browses the weapons by index: a step changes currentIndex, refreshes that weapon and raises a
 * direction flag, and Update then advances tempSpeed and moves the old and new weapons until the
 * slide ends. Buying and selecting act on currentIndex, whatever the slide is doing. Ownership
 * lives in the save store and is copied into each weapon by SetDetail, which therefore has to run
 * before the buy button is refreshed.
 */
#include "menus/WeaponsStore.h"

#include "core/SavedKeys.h"
#include "menus/MainMenuController.h"
#include "menus/MenuPlayer.h"
#include "menus/WeaponDetail.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiRect.h"

using vk::SaveStore;

namespace Vornek {

VORNEK_REFLECT(WeaponsStore,
    FIELD(currentIndex), FIELD(previousIndex), FIELD(weapons), FIELD(menuPlayer), FIELD(mainPos), FIELD(startPos),
    FIELD(endPos), FIELD(speed), FIELD(tempSpeed), FIELD(isNextLerp), FIELD(isPrevLerp), FIELD(notEnoughPanel),
    FIELD(buyButton), METHOD(OnNextButtonClick), METHOD(OnPrevButtonClick), METHOD(OnBuyButtonClick),
    METHOD(OnSelectButtonClick), METHOD(PlayButton), METHOD(SetBuyAndSelectButton));

WeaponDetail* WeaponsStore::At(int index) const {
    // Gives null both for an index out of range and for an empty entry, so callers need just one
    // check.
    return index >= 0 && index < int(weapons.size()) ? weapons[std::size_t(index)].get() : nullptr;
}

void WeaponsStore::Start() {
    // UI weapons and markers take their placement from the scene first, so the slides' moves
    // of the local positions are what the next layout keeps.
    auto settle = [](vk::Transform* t) {
        // The cast gives null for a plain transform and for an unset marker, so both are left
        // alone.
        if (auto* r = dynamic_cast<vk::UiRect*>(t)) r->SyncPlacement();
    };
    for (auto& w : weapons)
        if (w) settle(w->transform());
    for (vk::Transform* marker : {mainPos.get(), startPos.get(), endPos.get()}) settle(marker);
    // The saved value is a kit index, two above the store position: a saved 5 selects position 3.
    // A value below 2 selects nothing.
    int selected = SaveStore::GetInt(SavedKeys::CurrentGun, SavedKeys::CurrentGunDefault) - 2;
    if (WeaponDetail* w = selected >= 0 ? At(selected) : nullptr) w->isSelected = true;
    // Standing on the last weapon makes the next step wrap to 0. With four weapons, 3 + 1 reaches
    // the size, so weapon 0 enters while weapon 3 leaves.
    currentIndex = int(weapons.size()) - 1;
    OnNextButtonClick();  // opens on weapon 0, sliding in
}

// ---- browsing -----------------------------------------------------------------------------------------

void WeaponsStore::OnNextButtonClick() {
    if (weapons.empty()) return;
    previousIndex = currentIndex;
    currentIndex = currentIndex + 1 >= int(weapons.size()) ? 0 : currentIndex + 1;
    // Refreshes isPurchased from the store before SetBuyAndSelectButton reads it.
    if (WeaponDetail* w = At(currentIndex)) w->SetDetail();
    if (menuPlayer) menuPlayer->ActiveGun(KitWeaponIndex(currentIndex));
    SetBuyAndSelectButton();
    isNextLerp = true;
    // Progress starts again from zero, so a press during a slide begins the new one at its start.
    tempSpeed = 0.f;
}

void WeaponsStore::OnPrevButtonClick() {
    if (weapons.empty()) return;
    previousIndex = currentIndex;
    currentIndex = currentIndex <= 0 ? int(weapons.size()) - 1 : currentIndex - 1;
    if (WeaponDetail* w = At(currentIndex)) w->SetDetail();
    if (menuPlayer) menuPlayer->ActiveGun(KitWeaponIndex(currentIndex));
    isPrevLerp = true;
    SetBuyAndSelectButton();
    tempSpeed = 0.f;
}

void WeaponsStore::Update() {
    // Progress runs on the fixed step's length, not the frame's, as the store always has.
    if (isNextLerp) {
        // With a fixed step of 0.02 s and speed 2 this adds 0.04 per frame, so a slide takes about
        // 25 frames.
        tempSpeed += vk::Time::fixedDeltaTime * speed;
        Slide(previousIndex, currentIndex, true);
    }
    if (isPrevLerp) {
        tempSpeed += vk::Time::fixedDeltaTime * speed;
        Slide(previousIndex, currentIndex, false);
    }
}

// Both slides put the weapons exactly on their places when the clamped factor reaches 1,
// which is when they end.
void WeaponsStore::Slide(int from, int to, bool forward) {
    // Without all three markers there is no path; dropping both flags stops Update from calling
    // this again.
    if (!mainPos || !startPos || !endPos) {
        isNextLerp = isPrevLerp = false;
        return;
    }
    float t = vk::math::Clamp01(tempSpeed);
    WeaponDetail* shown = At(to);
    WeaponDetail* leaving = At(from);
    if (forward) {
        // In a one-weapon store both indices are the same, and just the entering move is applied.
        if (leaving && leaving != shown)
            leaving->transform()->SetLocalPosition(vk::Vec3::Lerp(mainPos->localPosition(), endPos->localPosition(), t));
        if (shown) shown->transform()->SetLocalPosition(vk::Vec3::Lerp(startPos->localPosition(), mainPos->localPosition(), t));
    } else {
        // Going back, the leaving weapon is interpolated from where it stands now, not from
        // mainPos. Each frame it covers the fraction t of the distance still left, so it runs
        // ahead of a linear move and still lands on startPos at t = 1.
        if (leaving && leaving != shown)
            leaving->transform()->SetLocalPosition(vk::Vec3::Lerp(leaving->transform()->localPosition(), startPos->localPosition(), t));
        if (shown) shown->transform()->SetLocalPosition(vk::Vec3::Lerp(endPos->localPosition(), mainPos->localPosition(), t));
    }
    if (t >= 1.f) {
        (forward ? isNextLerp : isPrevLerp) = false;
        tempSpeed = 0.f;
    }
}

void WeaponsStore::SetBuyAndSelectButton() {
    WeaponDetail* w = At(currentIndex);
    // The button is also hidden when the current entry is empty.
    if (buyButton) buyButton->SetActive(w && !w->isPurchased);
}

// ---- buying and choosing ----------------------------------------------------------------------------------

// Cash is tried first; gold pays only when cash does not cover the price. The payment and
// the ownership key are one store transaction: a purchase is saved whole or not at all.
void WeaponsStore::OnBuyButtonClick() {
    WeaponDetail* w = At(currentIndex);
    MainMenuController* menu = MainMenuController::Instance();
    if (!w || !menu) return;
    // An exact balance is enough. For a price of 150 cash or 10 gold, a player with 100 cash and
    // 12 gold pays 10 gold; with 9 gold the panel opens and nothing is charged.
    const bool byCash = menu->GetTotalCash() >= w->price;
    if (!byCash && menu->GetTotalGold() < w->goldPrice) {
        if (notEnoughPanel) notEnoughPanel->SetActive(true);
        return;
    }
    const char* key = byCash ? SavedKeys::TotalCash : SavedKeys::TotalGold;
    const int price = byCash ? w->price : w->goldPrice;
    SaveStore::Transaction t;
    // Key, price and default must all belong to the currency chosen above.
    int balance = t.AddInt(key, -price, byCash ? SavedKeys::TotalCashDefault : SavedKeys::TotalGoldDefault);
    t.SetInt(SavedKeys::Purchased(w->name), 1);
    t.Commit();
    menu->ShowTotals();
    // Has to follow the commit, since it rereads the ownership key just written; the buy button
    // then hides on the fresh flag.
    w->SetDetail();
    SetBuyAndSelectButton();
    vk::World::Current().Trace("purchase", vk::Value::Object({{"weapon", w->name}, {"currency", std::string(byCash ? "cash" : "gold")},
                                                              {"price", price}, {"balance", balance}}));
}

void WeaponsStore::OnSelectButtonClick() {
    WeaponDetail* w = At(currentIndex);
    if (!w) return;
    // Clearing every mark before setting one leaves a single weapon selected.
    for (auto& other : weapons)
        if (other) other->isSelected = false;
    w->Selected();
    SaveStore::SetInt(SavedKeys::CurrentGun, KitWeaponIndex(currentIndex));
    SetBuyAndSelectButton();
    vk::World::Current().Trace("weapon_selected", vk::Value::Object({{"weapon", w->name}, {"kitIndex", KitWeaponIndex(currentIndex)}}));
}

void WeaponsStore::PlayButton() {
    // Gun keys are numbered by store position and hold the kit index, so owned position 3 stores
    // 5. A key that already exists keeps its value, and weapons not owned get none here.
    for (int i = 0; i < int(weapons.size()); ++i)
        if (WeaponDetail* w = At(i); w && w->isPurchased && !SaveStore::HasKey(SavedKeys::Guns(i)))
            SaveStore::SetInt(SavedKeys::Guns(i), KitWeaponIndex(i));
    if (MainMenuController* menu = MainMenuController::Instance()) menu->OnMissionButtonClick();
}

}  // namespace Vornek
