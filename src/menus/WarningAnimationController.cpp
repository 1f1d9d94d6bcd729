/*
 * Runs a scale pop on a named repeating call that lasts from enable to disable. The first pop
 * comes 0.8 seconds after enabling, and each 0.2 second tween is over before the next one starts.
 */
#include "menus/WarningAnimationController.h"

#include "platform/runtime/Reflection.h"
#include "platform/tween/Tween.h"

VORNEK_REFLECT(WarningAnimationController, METHOD(Pop));

void WarningAnimationController::OnEnable() { CallEvery("Pop", 0.8f, 0.8f); }
void WarningAnimationController::OnDisable() { CancelCalls("Pop"); }

void WarningAnimationController::Pop() {
    transform()->SetLocalScale(vk::Vec3{0.6f, 0.6f, 0.6f});
    vk::Tween::ScaleLocal(transform(), vk::Vec3::one(), 0.2f).SetEase(vk::EaseType::easeOutBack);
}
