#pragma once
// UI_Aim: the on-screen aim area. A drag on it enables the look component's input and feeds
// it the drag's pixel delta each frame; the end of the drag stops the look. Needs a UI
// graphic on its object to receive the pointer. Registers itself with the mission controller.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

class SmoothMouseLook;

class UI_Aim : public vk::Behaviour,
               public vk::DragPrepare,
               public vk::DragStart,
               public vk::Drag,
               public vk::DragEnd {
public:
    vk::Ref<SmoothMouseLook> PlayerAim;  ///< Found in the scene when created.
    bool canMouseLook = false;           ///< A drag is in progress.
    vk::Vec2 deltaOfPointer;          ///< The stored event's pointer delta, pixels.

    void OnCreate() override;
    void Update() override;
    void OnDragPrepare(vk::PointerEvent& e) override;
    void OnDragStart(const vk::PointerEvent& e) override;
    void OnDrag(const vk::PointerEvent& e) override;
    void OnDragEnd(const vk::PointerEvent& e) override;

private:
    const vk::PointerEvent* lastEvent_ = nullptr;  // UiSystem keeps each pointer's data for the world's life
};
