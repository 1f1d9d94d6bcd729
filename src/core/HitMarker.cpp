/*
 * Show stamps the game time of a hit and paints the mark at full strength; Update then repaints it
 * from Fade until that reaches zero and hides it. Both paint the images that Start collected.
 */
#include "core/HitMarker.h"

#include <algorithm>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Image.h"

VORNEK_REFLECT(HitMarker, FIELD(mark), FIELD(bodyColor), FIELD(headColor), FIELD(headScale), FIELD(showSeconds),
               METHOD(Show));

void HitMarker::Start() {
    if (!mark) return;
    for (vk::Image* image : mark->GetComponentsInChildren<vk::Image>(true)) images_.push_back(image);
    mark->SetActive(false);
}

void HitMarker::Show(bool head) {
    if (!mark) return;
    showing_ = true;
    head_ = head;
    shownAt_ = vk::Time::time;
    float s = head ? headScale : 1.f;
    mark->transform()->SetLocalScale({s, s, 1.f});
    mark->SetActive(true);
    Paint(1.f);
    vk::World::Current().Trace("hud_hit_marker", vk::Value::Object({{"head", head}}));
}

float HitMarker::Fade() const {
    if (!showing_) return 0.f;
    if (showSeconds <= 0.f) return 0.f;
    // With showSeconds 0.35, a hit 0.07 seconds old gives 1 - 0.2 = 0.8.
    return std::clamp(1.f - (vk::Time::time - shownAt_) / showSeconds, 0.f, 1.f);
}

void HitMarker::Update() {
    if (!showing_) return;
    float fade = Fade();
    if (fade <= 0.f) {
        showing_ = false;
        if (mark) mark->SetActive(false);
        return;
    }
    Paint(fade);
}

void HitMarker::Paint(float fade) {
    // Starts from the configured colour each time, not the image's current one, so the fade
    // doesn't compound from frame to frame.
    vk::Color c = head_ ? headColor : bodyColor;
    c.a *= fade;
    for (auto& image : images_)
        if (image) image->color = c;
}
