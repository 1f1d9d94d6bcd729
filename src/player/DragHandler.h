#pragma once
// DragHandler: a model viewer. Dragging on its UI element turns `rotateObject` by the
// accumulated drag (pitch from vertical, yaw from horizontal movement).
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

class DragHandler : public vk::Behaviour,
                    public vk::IBeginDragHandler,
                    public vk::IDragHandler,
                    public vk::IEndDragHandler {
public:
    vk::Ref<vk::GameObject> rotateObject;
    vk::Vector2 deltaOfPointer;
    float speed = 1.f;

    void OnBeginDrag(const vk::PointerEventData& e) override { Turn(e); }
    void OnDrag(const vk::PointerEventData& e) override { Turn(e); }
    void OnEndDrag(const vk::PointerEventData& e) override { Turn(e); }

private:
    void Turn(const vk::PointerEventData& e);
    const vk::PointerEventData* lastEvent_ = nullptr;
};
