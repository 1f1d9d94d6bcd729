#pragma once
// UI_Aim: the on-screen aim area. A drag on it enables the look component's input and feeds
// it the drag's pixel delta each frame; the end of the drag stops the look. Needs a UI
// graphic on its object to receive the pointer. Registers itself with the mission controller.
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/PointerEvents.h"

class SmoothMouseLook;

class UI_Aim : public vk::Behaviour,
               public vk::IInitializePotentialDragHandler,
               public vk::IBeginDragHandler,
               public vk::IDragHandler,
               public vk::IEndDragHandler {
public:
    vk::Ref<SmoothMouseLook> PlayerAim;  ///< Found in the scene when created.
    bool canMouseLook = false;           ///< A drag is in progress.
    vk::Vector2 deltaOfPointer;          ///< The stored event's pointer delta, pixels.

    void Awake() override;
    void Update() override;
    void OnInitializePotentialDrag(vk::PointerEventData& e) override;
    void OnBeginDrag(const vk::PointerEventData& e) override;
    void OnDrag(const vk::PointerEventData& e) override;
    void OnEndDrag(const vk::PointerEventData& e) override;

private:
    const vk::PointerEventData* lastEvent_ = nullptr;  // UiSystem keeps each pointer's data for the world's life
};
