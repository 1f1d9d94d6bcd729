/*
 * Registers the spot's flag with reflection; there is no behaviour here.
 */
#include "enemies/WavesPoint.h"

#include "platform/runtime/Reflection.h"

namespace Vornek {

VORNEK_REFLECT(WavesPoint, FIELD(isUsed));

}  // namespace Vornek
