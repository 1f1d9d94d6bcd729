/*
 * Switches off each listed object at Start, skipping empty references.
 */
#include "modes/HideAtStart.h"

#include "platform/runtime/Reflection.h"

VORNEK_REFLECT(HideAtStart, FIELD(targets));

void HideAtStart::Start() {
    for (auto& t : targets)
        if (t) t->SetActive(false);
}
