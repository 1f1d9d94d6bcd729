/*
 * Report hands a kill to each KillNotice found, which puts it at the front of its list. Paint maps
 * that list onto the text lines by index, and Update drops expired notices before repainting.
 */
#include "core/KillNotice.h"

#include <algorithm>

#include "platform/runtime/Reflection.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"
#include "platform/ui/Text.h"

VORNEK_REFLECT(KillNotice, FIELD(lines), FIELD(headText), FIELD(killText), FIELD(headColor), FIELD(killColor),
               FIELD(showSeconds), FIELD(fadeSeconds), METHOD(Show));

void KillNotice::Report(bool head) {
    for (KillNotice* k : vk::FindAll<KillNotice>()) k->Show(head);
}

void KillNotice::Start() { Paint(); }

void KillNotice::Show(bool head) {
    if (lines.empty()) return;
    notices_.insert(notices_.begin(), Notice{head, vk::Time::time});
    // The oldest notice drops off the end when there are more notices than lines.
    if (notices_.size() > lines.size()) notices_.resize(lines.size());
    Paint();
}

void KillNotice::Update() {
    if (notices_.empty()) return;
    std::erase_if(notices_, [this](const Notice& n) { return vk::Time::time - n.shownAt >= showSeconds; });
    // Must also run when the last notice has just expired, since this is what clears its text.
    Paint();
}

void KillNotice::Paint() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        vk::Text* line = lines[i].get();
        if (!line) continue;
        if (i >= notices_.size()) {
            line->text.clear();
            continue;
        }
        const Notice& n = notices_[i];
        const float left = showSeconds - (vk::Time::time - n.shownAt);
        vk::Color c = n.head ? headColor : killColor;
        // With the defaults, a notice 1.4 seconds old has 0.2 left, so its alpha is halved;
        // fadeSeconds of zero skips the fade and the division.
        if (fadeSeconds > 0.f) c.a *= std::clamp(left / fadeSeconds, 0.f, 1.f);
        line->text = n.head ? headText : killText;
        line->color = c;
    }
}
