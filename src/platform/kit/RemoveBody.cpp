#include "platform/kit/RemoveBody.h"

#include "platform/runtime/Reflection.h"

namespace vk {

void RemoveBody::OnEnable() { RestartCoroutine("RemoveTimer", RemoveTimer()); }

Routine RemoveBody::RemoveTimer() {
    co_await Seconds(bodyStayTime);
    Object::Destroy(gameObject());
}

VORNEK_REFLECT(RemoveBody, FIELD(bodyStayTime), METHOD(RemoveTimer));

}  // namespace vk
