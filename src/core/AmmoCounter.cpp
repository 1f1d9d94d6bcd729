/*
 * Shows a weapon's clip and spare rounds in two optional texts.
 */
#include "core/AmmoCounter.h"

#include <string>

#include "platform/runtime/Reflection.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(AmmoCounter, FIELD(clipText), FIELD(spareText), FIELD(normalColor), FIELD(lowColor), FIELD(lowShare));

void AmmoCounter::Show(int clip, int clipSize, int spare) {
    if (clipText) {
        clipText->text = std::to_string(clip);
        // With lowShare 0.25 and a 30-round clip the limit is 7.5: 7 rounds turn low, 8 stay
        // normal.
        clipText->color = float(clip) <= lowShare * float(clipSize) ? lowColor : normalColor;
    }
    if (spareText) spareText->text = " / " + std::to_string(spare);
}
