/*
 * Registers the target field for reflection; there is no logic here.
 */
#include "modes/GroundTarget.h"

#include "platform/runtime/Reflection.h"

namespace SkyDiver {
VORNEK_REFLECT(GroundTarget, FIELD(target));
}  // namespace SkyDiver
