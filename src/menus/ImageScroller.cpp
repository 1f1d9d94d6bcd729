/*
 * Registers the empty component with reflection, listing no members.
 */
#include "menus/ImageScroller.h"

#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(ImageScroller);
