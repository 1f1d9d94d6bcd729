#pragma once
// DragHandler: a model viewer. Dragging on its UI element turns `rotateObject` by the
// accumulated drag (pitch from vertical, yaw from horizontal movement).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

class DragHandler : public vk::Behaviour,
                    public vk::DragStart,
                    public vk::Drag,
                    public vk::DragEnd {
public:
    vk::Ref<vk::Entity> rotateObject;
    vk::Vec2 deltaOfPointer;
    float speed = 1.f;

    void OnDragStart(const vk::PointerEvent& e) override { Turn(e); }
    void OnDrag(const vk::PointerEvent& e) override { Turn(e); }
    void OnDragEnd(const vk::PointerEvent& e) override { Turn(e); }

private:
    void Turn(const vk::PointerEvent& e);
    const vk::PointerEvent* lastEvent_ = nullptr;
};
