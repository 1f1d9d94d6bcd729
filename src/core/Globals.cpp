#include "core/Globals.h"
// Globals has only static state; this unit anchors it in the game library.
