/*
 * Each enabling restarts the named routine, so the full stay time runs again before the object is
 * destroyed.
 */
#include "platform/kit/RemoveBody.h"

#include "platform/runtime/Reflection.h"

namespace vk {

void RemoveBody::OnEnable() { RestartRoutine("RemoveTimer", RemoveTimer()); }

Routine RemoveBody::RemoveTimer() {
    co_await Seconds(bodyStayTime);
    Object::Destroy(entity());
}

VORNEK_REFLECT(RemoveBody, FIELD(bodyStayTime), METHOD(RemoveTimer));

}  // namespace vk
