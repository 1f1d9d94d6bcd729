#pragma once
// Text: a label drawn in DejaVu Sans inside its rectangle, wrapped at the rectangle's width
// and placed by its alignment. Scores, counters, messages and button captions.
#include <string>

#include "platform/runtime/Reflection.h"
#include "platform/ui/Graphic.h"

namespace vk {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
VORNEK_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight)

enum class HorizontalWrapMode { Wrap, Overflow };
VORNEK_ENUM(HorizontalWrapMode, Wrap, Overflow)

class Text : public Graphic {
public:
    /// UTF-8; "\n" breaks lines.
    std::string text;
    /// Canvas units (scaled with the canvas); drawn with the nearest loaded font size.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    /// Extra spacing factor between lines (1 = the font's own).
    float lineSpacing = 1.f;

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.f}; }
};

}  // namespace vk
