#pragma once
// Size of the screen the game draws to, in pixels. The window keeps it current (resizes
// included); headless runs keep the default 1280 × 720 unless a caller sets another, so
// camera maths and screen layout give the same answers with and without a window.
namespace vk {

struct Screen {
    /// Drawable width in pixels.
    static int width();
    /// Drawable height in pixels.
    static int height();
    /// Sets the size cameras and layout use. The window calls this on every resize; tests
    /// and headless tools may call it to lay out for another size. Values below 1 become 1.
    static void SetSize(int widthPixels, int heightPixels);
};

}  // namespace vk
