#pragma once
// KillNotice: short lines below the crosshair for each enemy down — headText for a head hit,
// killText otherwise. The newest line is on top and pushes older ones down; each stays
// showSeconds of game time, fading over its last fadeSeconds. Enemies report through Report.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Math.h"
#include "platform/object/Ref.h"

namespace vk {
class Text;
}

class KillNotice : public vk::Behaviour {
public:
    std::vector<vk::Ref<vk::Text>> lines;          ///< Top to bottom; as many notices show at once.
    std::string headText = "HEAD HIT";
    std::string killText = "ENEMY DOWN";
    vk::Color headColor{1.f, 0.32f, 0.2f, 1.f};
    vk::Color killColor{1.f, 1.f, 1.f, 1.f};
    float showSeconds = 1.6f;
    float fadeSeconds = 0.4f;

    /// An enemy went down (`head`: to a head hit). Tells every KillNotice in the scene.
    static void Report(bool head);
    /// Puts one notice on top.
    void Show(bool head);

    void Start() override;
    void Update() override;

private:
    struct Notice {
        bool head = false;
        float shownAt = 0.f;
    };
    void Paint();
    std::vector<Notice> notices_;  // newest first, never more than lines
};
