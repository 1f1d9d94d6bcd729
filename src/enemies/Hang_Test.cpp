/*
 * Swaps the object for a copy of the template; with no template set, the object is hidden all the
 * same.
 */
#include "enemies/Hang_Test.h"

#include "platform/runtime/Reflection.h"
#include "platform/runtime/World.h"

VORNEK_REFLECT(Hang_Test, FIELD(HangedTemplate), METHOD(Hang_Enemy));

void Hang_Test::Hang_Enemy() {
    entity()->SetActive(false);
    if (HangedTemplate) vk::Spawn(HangedTemplate.get(), transform()->position(), transform()->localRotation());
}
