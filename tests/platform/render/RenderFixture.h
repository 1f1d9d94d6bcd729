#pragma once
// A world with a small window (SDL's offscreen driver unless the caller chose another), and
// screenshots read back as pixels. Tests skip, saying why, where no GL context can be made.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stb_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/object/Entity.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"

namespace vk::test {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    /// Pixel at (x, y), y counted from the top as in the PNG.
    Color At(int x, int y) const {
        const unsigned char* p = &rgba[(std::size_t(y) * width + x) * 4];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
    }
    /// Pixel under a screen point (pixels from the bottom-left, as cameras give them).
    Color AtScreen(Vec3 s) const { return At(int(s.x), height - 1 - int(s.y)); }
};

/// Largest channel difference, in 0..255 steps.
inline float Diff(Color a, Color b) {
    return 255.f * std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

inline std::string Describe(Color c) {
    return "(" + std::to_string(int(c.r * 255)) + ", " + std::to_string(int(c.g * 255)) + ", " + std::to_string(int(c.b * 255)) + ")";
}

class RenderTest : public WorldTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void OpenWindow(bool gles = false) {
        // Keep Mesa's software driver loaded for the whole run: closing the window unloads
        // it, and LeakSanitizer can then neither name nor suppress its one-time allocations.
        static void* keepDriver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_GLOBAL);
        (void)keepDriver;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        RenderSettings::Reset();
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.gles = gles;
        o.dataDir = TempAssets();
        if (!InstallWindow(world, o)) {
            std::string why = log.Errors().empty() ? "unknown reason" : log.Errors().back();
            GTEST_SKIP() << "no OpenGL " << (gles ? "ES 3.0" : "3.3") << " context could be made here: " << why;
        }
    }

    void TearDown() override {
        RenderSettings::Reset();
        Screen::SetSize(1280, 720);
    }

    /// Renders the next frame and returns it.
    Image Shoot() {
        auto file = TempAssets() / ("shot-" + std::to_string(shots_++) + ".png");
        RequestScreenshot(file, Time::frameCount + 1);
        world.Frame(World::kHeadlessFrameSeconds);
        EXPECT_TRUE(ScreenshotDone());
        Image img;
        int n = 0;
        unsigned char* px = stbi_load(file.string().c_str(), &img.width, &img.height, &n, 4);
        if (!px) { ADD_FAILURE() << "screenshot " << file << " unreadable"; return img; }
        img.rgba.assign(px, px + std::size_t(img.width) * img.height * 4);
        stbi_image_free(px);
        return img;
    }

    Camera* MakeCamera(Vec3 at, Vec3 lookAt, Color background, float depth = 0.f) {
        Entity* go = Make("Camera");
        go->transform()->SetLocalPosition(at);
        go->transform()->LookAt(lookAt);
        auto* c = go->AddComponent<Camera>();
        c->clearFlags = ClearMode::SolidColor;
        c->backgroundColor = background;
        c->depth = depth;
        return c;
    }

    MeshRenderer* MakeShape(const char* mesh, Vec3 at, Color color, Vec3 scale = Vec3::one()) {
        Entity* go = Make(mesh);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material.color = color;
        return r;
    }

    Light* MakeSun(Vec3 euler, float intensity = 1.f) {
        Entity* go = Make("Sun");
        go->transform()->SetLocalEulerDegrees(euler);
        auto* l = go->AddComponent<Light>();
        l->intensity = intensity;
        return l;
    }

private:
    int shots_ = 0;
};

}  // namespace vk::test
