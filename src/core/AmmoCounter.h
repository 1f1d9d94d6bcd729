#pragma once
// AmmoCounter: the rounds of the weapon in hand beside its icon — the clip, then a slash and
// the spare rounds. The clip turns lowColor once at most lowShare of a full clip is left.
// KitBridge passes it the kit's reports of each selection, shot and reload.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Text;
}

class AmmoCounter : public vk::Behaviour {
public:
    vk::Ref<vk::Text> clipText;                 ///< Rounds in the clip.
    vk::Ref<vk::Text> spareText;                ///< " / " and the spare rounds.
    vk::Color normalColor{1.f, 1.f, 1.f, 1.f};
    vk::Color lowColor{1.f, 0.3f, 0.2f, 1.f};
    float lowShare = 0.25f;                      ///< Share of a full clip at or below which the clip is low.

    /// Shows `clip` of `clipSize` rounds in the clip and `spare` outside it.
    void Show(int clip, int clipSize, int spare);
};
