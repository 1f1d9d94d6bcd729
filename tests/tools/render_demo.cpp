// Builds a small lit scene in code (ground, cubes and other shapes, sun with shadows, sky,
// fog, a tracer, sprites, an overlay) and writes a screenshot of it, to look at the renderer:
//     xvfb-run -a -s '-screen 0 1280x720x24' build/dev/render_demo out.png [width height]
#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/object/Entity.h"
#include "platform/physics/ParticleSystem.h"
#include "platform/render/Billboards.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderInternal.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Tracer.h"
#include "platform/render/Window.h"
#include "platform/runtime/World.h"

using namespace vk;

namespace {

// Paints an n by n RGBA image of eight cells a side, each n / 8 pixels wide, so n must be at least
// 8 or the division is by zero. With n = 64 a cell is 8 pixels: pixel (0, 0) sums to 0 and gets b,
// pixel (9, 3) sums to 1 + 0 and gets a.
Texture Checker(int n, Color a, Color b) {
    std::vector<std::uint8_t> px(std::size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Color c = ((x / (n / 8)) + (y / (n / 8))) % 2 ? a : b;
            std::uint8_t* p = &px[std::size_t(y * n + x) * 4];
            // Channels run from 0 to 1 and are cut down, not rounded: 0.85 becomes 216. Alpha is
            // forced opaque whatever the colour says.
            p[0] = std::uint8_t(c.r * 255); p[1] = std::uint8_t(c.g * 255); p[2] = std::uint8_t(c.b * 255); p[3] = 255;
        }
    return Texture::FromPixels(n, n, std::move(px), "checker");
}

// The mesh name doubles as the entity's name, so several entities here are called "Cube". The
// renderer is returned so that a caller can adjust the material afterwards.
MeshRenderer* Shape(const char* mesh, Vec3 pos, Vec3 scale, Color color, Vec3 euler = {}) {
    Entity* go = Entity::Create(mesh);
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetLocalEulerDegrees(euler);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = color;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "render_demo.png";
    WindowOptions wo;
    // The size counts only when both numbers are given; a width alone leaves the defaults.
    if (argc > 3) { wo.width = std::atoi(argv[2]); wo.height = std::atoi(argv[3]); }
    // Only the presence of these variables matters: even DEMO_INSPECTOR=0 turns the inspector on.
    wo.inspectorAvailable = std::getenv("DEMO_INSPECTOR") != nullptr;
    wo.gles = std::getenv("DEMO_GLES") != nullptr;
    WorldOptions opts;
    opts.headless = false;
    World world(opts);
    world.CreateScene("Demo");
    if (!InstallWindow(world, wo)) {
        std::fprintf(stderr, "render_demo: no window (run under xvfb-run or with SDL_VIDEODRIVER=offscreen)\n");
        return 2;
    }
    if (wo.inspectorAvailable) SetInspectorVisible(true);

    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.012f;

    Entity* sun = Entity::Create("Sun");
    sun->transform()->SetLocalEulerDegrees({48.f, -35.f, 0.f});
    sun->AddComponent<Light>()->intensity = 1.15f;

    MeshRenderer* ground = Shape("Plane", {0, 0, 0}, {8, 1, 8}, {0.62f, 0.66f, 0.58f});
    ground->material.mainTexture = Checker(64, {0.85f, 0.86f, 0.82f}, {0.70f, 0.72f, 0.66f});
    // Eight repeats of an eight-cell texture give 64 cells for each unit of texture coordinate.
    ground->material.mainTextureScale = {8, 8};
    ground->material.smoothness = 0.05f;

    // Each cube's y is half its height, which stands it on the ground at y = 0.
    Shape("Cube", {0, 0.5f, 0}, {1, 1, 1}, {0.80f, 0.32f, 0.22f}, {0, 30, 0});
    Shape("Cube", {-2.6f, 0.75f, 1.5f}, {1.5f, 1.5f, 1.5f}, {0.25f, 0.45f, 0.75f}, {0, -15, 0});
    Shape("Cube", {2.8f, 1.f, 2.5f}, {1, 2, 1}, {0.85f, 0.75f, 0.35f}, {0, 10, 0});
    Shape("Cube", {-6.f, 1.5f, 10.f}, {3, 3, 3}, {0.55f, 0.52f, 0.50f}, {0, 40, 0});
    MeshRenderer* ball = Shape("Sphere", {1.6f, 0.6f, -1.4f}, {1.2f, 1.2f, 1.2f}, {0.9f, 0.9f, 0.92f});
    ball->material.smoothness = 0.7f;
    if (wo.inspectorAvailable) RenderInternal::InspectorSelect(ball->entity());
    Shape("Capsule", {-1.2f, 1.f, -1.6f}, {0.8f, 1.f, 0.8f}, {0.35f, 0.62f, 0.35f});
    Shape("Cylinder", {4.5f, 0.75f, -0.5f}, {1.f, 0.75f, 1.f}, {0.55f, 0.40f, 0.65f});
    // A far row for the fog to act on: x goes from -12 to 12.5 in steps of 3.5, while z cycles
    // through 28, 34 and 40.
    for (int i = 0; i < 8; ++i)
        Shape("Cube", {-12.f + i * 3.5f, 2.f, 28.f + (i % 3) * 6.f}, {2.5f, 4.f, 2.5f}, {0.6f, 0.6f, 0.62f});

    Entity* lamp = Entity::Create("Lamp");
    lamp->transform()->SetLocalPosition({3.5f, 1.2f, -2.5f});
    auto* pl = lamp->AddComponent<Light>();
    pl->type = LightType::Point;
    pl->color = {1.f, 0.55f, 0.2f};
    pl->intensity = 2.f;
    pl->range = 4.f;

    Entity* rail = Entity::Create("Rail");
    auto* line = rail->AddComponent<LineRenderer>();
    // Lifted 0.05 above the ground so the line does not lie in the same plane as it.
    line->positions = {{-4, 0.05f, -3}, {-1, 0.05f, -3.5f}, {2, 0.05f, -3}, {5, 0.05f, -3.8f}};
    line->startColor = {0.2f, 0.9f, 1.f, 0.9f};
    line->endColor = {0.2f, 0.4f, 1.f, 0.2f};
    line->startWidth = line->endWidth = 0.15f;

    Entity* chimney = Entity::Create("Smoke");
    // Shares the cylinder's x and z, so the smoke rises out of its top.
    chimney->transform()->SetLocalPosition({4.5f, 1.6f, -0.5f});
    chimney->transform()->SetLocalEulerDegrees({-90.f, 0.f, 0.f});  // emit upward
    auto* smoke = chimney->AddComponent<ParticleSystem>();
    smoke->startSpeed = 0.8f;
    smoke->startSize = 0.5f;
    smoke->startLifetime = 3.f;
    smoke->rateOverTime = 12.f;
    smoke->startColor = {0.85f, 0.85f, 0.85f, 0.45f};

    Entity* camGo = Entity::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetLocalPosition({0.5f, 3.2f, -9.f});
    // DEMO_CAMERA="x y z" looks at the middle of the scene from elsewhere.
    if (const char* at = std::getenv("DEMO_CAMERA")) {
        Vec3 p;
        // The camera moves only if all three numbers parse; a partial value keeps the default
        // position.
        if (std::sscanf(at, "%f %f %f", &p.x, &p.y, &p.z) == 3) camGo->transform()->SetLocalPosition(p);
    }
    // Aimed after the position is final, since the rotation depends on where the camera stands.
    camGo->transform()->LookAt(Vec3{0.3f, 0.8f, 1.f});
    camGo->AddComponent<Camera>();

    AddOverlay([](OverlayContext& ctx) {
        auto* dl = static_cast<ImDrawList*>(ctx.imguiDrawList);
        ImFont* big = Fonts::Get(32);
        dl->AddRectFilled(ImVec2(20, 20), ImVec2(250, 70), IM_COL32(0, 0, 0, 120), 8.f);
        dl->AddText(big, 32, ImVec2(34, 28), IM_COL32(255, 255, 255, 235), "Mission 1");
        // The crosshair is centred from the context's size on each call, so it follows any window
        // size, while the label box keeps fixed pixels.
        float cx = ctx.width * 0.5f, cy = ctx.height * 0.5f;
        dl->AddCircle(ImVec2(cx, cy), 14.f, IM_COL32(255, 255, 255, 200), 32, 2.f);
        dl->AddLine(ImVec2(cx - 22, cy), ImVec2(cx - 8, cy), IM_COL32(255, 255, 255, 200), 2.f);
        dl->AddLine(ImVec2(cx + 8, cy), ImVec2(cx + 22, cy), IM_COL32(255, 255, 255, 200), 2.f);
    });

    // Two seconds of simulated time let the smoke build up before the picture is taken.
    for (int i = 0; i < 120; ++i) world.Frame(1.f / 60.f);
    Tracer::Emit({-3.f, 1.5f, -6.f}, {1.8f, 0.9f, 6.f}, {1.f, 0.85f, 0.4f, 1.f}, 0.05f, 10.f);
    DebugDraw::Line({-5, 0.02f, 0}, {5, 0.02f, 0}, {1, 0, 1, 1}, 10.f);
    // Asked for before the loop below, whose frames then carry it out.
    RequestScreenshot(out, Time::frameCount + 1);
    // Ten frames at most, so a screenshot that never completes ends in exit code 1 instead of a
    // hang.
    for (int i = 0; i < 10 && !ScreenshotDone(); ++i) world.Frame(1.f / 60.f);
    std::printf("render_demo: %s (%s)\n", ScreenshotDone() ? out.c_str() : "no screenshot", GraphicsDescription().c_str());
    return ScreenshotDone() ? 0 : 1;
}
