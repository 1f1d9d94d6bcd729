/*
 * Shows one weapon's figures and keeps its ownership in the save store. SetDetail rereads the
 * ownership key and redraws from it, so code that changes the key has to call it afterwards for
 * the flag and the price text to follow. Text and image references may be left unset; those parts
 * are skipped.
 */
#include "menus/WeaponDetail.h"

#include "core/SavedKeys.h"
#include "platform/runtime/Reflection.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using vk::SaveStore;

namespace Vornek {

VORNEK_REFLECT(WeaponDetail,
    FIELD(name), FIELD(price), FIELD(goldPrice), FIELD(damage), FIELD(fireRate), FIELD(accuracy), FIELD(ammo),
    FIELD(zoom), FIELD(range), FIELD(nameText), FIELD(priceText), FIELD(damageFiller), FIELD(fireRateFiller),
    FIELD(accuracyFiller), FIELD(ammoFiller), FIELD(zoomFiller), FIELD(rangeFiller), FIELD(isPurchased),
    FIELD(isDefault), FIELD(isSelected), METHOD(SetDetail), METHOD(Show), METHOD(Hide), METHOD(Purchased),
    METHOD(Selected));

std::string WeaponDetail::PriceText(int price, int goldPrice) {
    return std::to_string(price) + " $   |   " + std::to_string(goldPrice) + "Gold";
}

// The default item is owned before any Start of the screen runs, so the store's own start
// already shows it as owned.
void WeaponDetail::OnCreate() {
    if (isDefault) SaveStore::SetInt(SavedKeys::Purchased(name), 1);
}

void WeaponDetail::Start() { SetDetail(); }

void WeaponDetail::SetDetail() {
    // Just the value 1 counts as owned; the flag is a cached copy that the store screen reads for
    // its buy button.
    isPurchased = SaveStore::GetInt(SavedKeys::Purchased(name), SavedKeys::PurchasedDefault) == 1;
    if (priceText) priceText->text = isPurchased ? purchasedString : PriceText(price, goldPrice);
    const std::pair<vk::Image*, int> bars[] = {{damageFiller.get(), damage},     {fireRateFiller.get(), fireRate},
                                               {accuracyFiller.get(), accuracy}, {ammoFiller.get(), ammo},
                                               {zoomFiller.get(), zoom},         {rangeFiller.get(), range}};
    // A figure of 45 fills 0.45 of its bar; nothing is clamped here.
    for (auto [bar, figure] : bars)
        if (bar) bar->fillFraction = float(figure) / 100.f;
    if (nameText) nameText->text = name;
}

void WeaponDetail::Purchased() {
    // The key is written first because SetDetail takes the flag from it.
    SaveStore::SetInt(SavedKeys::Purchased(name), 1);
    SetDetail();
}

void WeaponDetail::Selected() {
    // Marks this weapon alone; clearing the mark on the others is left to the caller.
    isSelected = true;
    SetDetail();
}

}  // namespace Vornek
