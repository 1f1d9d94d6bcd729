/*
 * Turns the object a little each frame, scaled by frame time: 0.02 s gives 1.2 degrees.
 */
#include "player/GunRotationcontroller.h"

#include "platform/object/Transform.h"
#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"

VORNEK_REFLECT(GunRotationcontroller);

void GunRotationcontroller::Update() { transform()->Rotate(vk::Vec3::up(), vk::Time::deltaTime * 60.f); }
