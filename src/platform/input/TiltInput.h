#pragma once
// TiltInput: steering by leaning the phone. Each frame it reads the accelerometer (the arrow
// keys stand in on desktop), turns the lean about the chosen axis into -1..1 (full at
// fullTiltAngle degrees) and feeds it to a virtual axis.
#include <string>

#include "platform/object/Component.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class TiltInput : public Behaviour {
public:
    enum class AxisOptions { SidewaysAxis, ForwardAxis };
    VORNEK_ENUM_IN_CLASS(AxisOptions, SidewaysAxis, ForwardAxis)

    /// Sideways: rolling the phone left and right. Forward: tipping its top toward or away.
    AxisOptions tiltAroundAxis = AxisOptions::SidewaysAxis;
    std::string axisName = "Horizontal";
    /// Degrees of lean that give a full -1 or 1.
    float fullTiltAngle = 50.f;
    /// Degrees added to the lean before it is measured (a resting angle that reads 0).
    float centreAngleOffset = 0.f;

    /// The value fed this frame (-1..1).
    float value() const { return value_; }

    void Update() override;
    void OnDisable() override;

private:
    float value_ = 0.f;
};

}  // namespace vk
