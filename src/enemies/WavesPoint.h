#pragma once
// WavesPoint: a cover spot on the battlefield that one enemy soldier runs to and fights from.
// Its position is the spot; `isUsed` marks it as handed out. The wave manager hands spots
// out (GetEnemyCoverPoint) and the soldier frees its spot when it starts its run and when
// it dies.
#include "platform/object/Component.h"

namespace Vornek {

class WavesPoint : public vk::Behaviour {
public:
    bool isUsed = false;  ///< Handed to a soldier (set by the wave manager, cleared by the soldier).
};

}  // namespace Vornek
