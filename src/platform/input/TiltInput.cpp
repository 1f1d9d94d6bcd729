// TiltInput: accelerometer lean → a virtual axis.
#include "platform/input/TiltInput.h"

#include <cmath>

#include "platform/input/Input.h"

namespace vk {

VORNEK_REFLECT(TiltInput, FIELD(tiltAroundAxis), FIELD(axisName), FIELD(fullTiltAngle), FIELD(centreAngleOffset));

void TiltInput::Update() {
    Vec3 a = Input::acceleration();
    // Gravity reads (0, -1, 0) upright: the lean is the angle of gravity away from -y.
    float lean = tiltAroundAxis == AxisOptions::SidewaysAxis ? std::atan2(a.x, -a.y) : std::atan2(a.z, -a.y);
    float degrees = lean * math::RadToDeg + centreAngleOffset;
    float full = fullTiltAngle > 0.f ? fullTiltAngle : 1.f;
    value_ = math::InverseLerp(-full, full, degrees) * 2.f - 1.f;
    if (!axisName.empty()) VirtualInput::SetAxis(axisName, value_);
}

void TiltInput::OnDisable() {
    value_ = 0.f;
    if (!axisName.empty()) VirtualInput::SetAxis(axisName, 0.f);
}

}  // namespace vk
