// Text: designer fields; drawing (fonts, wrapping, alignment) is in UiDrawer.cpp.
#include "platform/ui/Text.h"

namespace vk {

VORNEK_REFLECT(Text, BASE(Graphic), FIELD(text), FIELD(fontSize, Above(0)), FIELD(alignment), FIELD(horizontalOverflow),
               FIELD(lineSpacing));

}  // namespace vk
