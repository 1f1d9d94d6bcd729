#pragma once
// HitMarker: the ticks around the crosshair that tell the player a shot struck a foe. Each hit
// shows `mark` in bodyColor — a head hit in headColor and larger by headScale — and the mark
// fades out over showSeconds of game time. KitBridge passes it the kit's hit reports (hits on
// explosive barrels are not marked). Sits on an always-active object at the crosshair.
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Image;
}

class HitMarker : public vk::Behaviour {
public:
    vk::Ref<vk::Entity> mark;                      ///< Shown per hit; every Image below it takes the colour.
    vk::Color bodyColor{1.f, 1.f, 1.f, 0.95f};    ///< A hit on the body.
    vk::Color headColor{1.f, 0.22f, 0.15f, 1.f};  ///< A hit on a head zone.
    float headScale = 1.45f;                       ///< The mark's size on a head hit (1 = body).
    float showSeconds = 0.35f;                     ///< Game seconds from full to gone.

    /// Shows the mark for one hit (a later hit restarts it).
    void Show(bool head);
    /// The mark is showing, and the last hit was on a head.
    bool showing() const { return showing_; }
    bool showingHead() const { return showing_ && head_; }
    /// The mark's opacity now, 0..1 of its colour's own alpha.
    float Fade() const;

    void Start() override;
    void Update() override;

private:
    void Paint(float fade);
    std::vector<vk::Ref<vk::Image>> images_;
    bool showing_ = false;
    bool head_ = false;
    float shownAt_ = 0.f;
};
