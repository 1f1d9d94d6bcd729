/*
 * Forwards EnemyHanged to an InputControl, preferring one found through the parents over the
 * shared instance.
 */
#include "player/BodyEventRelay.h"

#include "platform/runtime/Reflection.h"
#include "player/InputControl.h"

VORNEK_REFLECT(BodyEventRelay, METHOD(EnemyHanged));

void BodyEventRelay::EnemyHanged() {
    InputControl* input = GetComponentInParent<InputControl>();
    if (!input) input = InputControl::instance.get();
    if (input) input->EnemyHanged();
}
