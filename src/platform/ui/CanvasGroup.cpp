// CanvasGroup: designer fields only; UiSystem applies them while laying out and hit-testing.
#include "platform/ui/CanvasGroup.h"

namespace vk {

VORNEK_REFLECT(CanvasGroup, FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts), FIELD(ignoreParentGroups));

}  // namespace vk
