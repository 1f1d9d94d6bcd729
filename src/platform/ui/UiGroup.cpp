// UiGroup: designer fields only; UiSystem applies them while laying out and hit-testing.
#include "platform/ui/UiGroup.h"

namespace vk {

VORNEK_REFLECT(UiGroup, FIELD(alpha), FIELD(interactable), FIELD(blocksPointer), FIELD(overridesParentGroups));

}  // namespace vk
