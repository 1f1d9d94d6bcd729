// The screen size shared by cameras, overlays and the window.
#include "platform/render/Screen.h"

#include <algorithm>

namespace vk {

namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }

void Screen::SetSize(int widthPixels, int heightPixels) {
    gWidth = std::max(1, widthPixels);
    gHeight = std::max(1, heightPixels);
}

}  // namespace vk
