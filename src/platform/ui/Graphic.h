#pragma once
// Graphic: the base of every drawn UI element (Image, Text). It has a colour, can be the
// target of pointer hits, and carries the tint a Button or Slider applies for its state.
// Its object needs a UiRect below a Canvas.
#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/runtime/Reflection.h"

namespace vk {

class Canvas;
class UiRect;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    /// Pointer presses that land on it stop here (and go to its object's handlers).
    bool catchesPointer = true;

    /// Colour multiplier set by a Selectable for its state (normal, pressed, disabled ...).
    /// Runtime only; `color` stays as designed.
    Color tint = Color::white();

    /// The object's UiRect; nullptr (with one "UI:" error) when it has a plain Transform.
    UiRect* rectTransform() const;
    Canvas* canvas() const;
    /// color × tint.
    Color drawColor() const;

protected:
    Graphic() = default;
};

}  // namespace vk
