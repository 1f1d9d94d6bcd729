// What the window draws, read back from screenshots of tiny scenes: shading, clipping, camera
// stacking, overlays, texture swaps, resizing, and both shader dialects.
#include <SDL.h>
#include <imgui.h>

#include "RenderFixture.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderInternal.h"

namespace vk::test {
namespace {

// Each test opens a 320 × 240 window, sets up a handful of objects and renders frames, mostly
// through Shoot, which hands back the picture. Places to sample are either world points projected
// through the camera that drew them or fixed pixels whose content is known. Colours are compared
// in steps of 0..255 with wide margins, so the question is whether something was drawn or differs,
// not its exact shade. Where no GL context can be made, OpenWindow skips during SetUp and the test
// body does not run.
const Color kBackground = {0.1f, 0.1f, 0.1f};

class RenderOutputTest : public RenderTest {
protected:
    void SetUp() override { OpenWindow(); }
};

// Three faces of a lit cube seen from a corner must differ in shade, in both GL dialects.
class LitCubeTest : public RenderTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { OpenWindow(GetParam()); }
};

TEST_P(LitCubeTest, FacesOfALitCubeDifferInShade) {
    // From this corner the camera sees the +y, +x and -z faces, the three sampled below.
    Camera* cam = MakeCamera({3, 3, -3}, {0, 0, 0}, kBackground);
    MakeShape("Cube", {0, 0, 0}, {0.8f, 0.8f, 0.8f}, {2, 2, 2});
    // The light travels along roughly (-0.60, -0.77, 0.22), so the top, side and front faces meet
    // it with factors of about 0.77, 0.60 and 0.22. Those gaps are what keeps the three shades
    // apart.
    MakeSun({50, -70, 0});  // mostly from above, then the +x side, a little of the -z side
    Image img = Shoot();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    // Scaled to 2, the cube reaches 1 unit from the origin each way, so these three points are the
    // centres of its faces.
    Color top = img.AtScreen(cam->WorldToScreen({0, 1, 0}));
    Color side = img.AtScreen(cam->WorldToScreen({1, 0, 0}));
    Color front = img.AtScreen(cam->WorldToScreen({0, 0, -1}));
    // Checked before the faces are compared with each other: a missing face would show the
    // background and could pass as a different shade.
    for (Color face : {top, side, front}) EXPECT_GT(Diff(face, kBackground), 40.f) << "face " << Describe(face) << " not drawn";
    EXPECT_GT(Diff(top, side), 10.f) << Describe(top) << " vs " << Describe(side);
    EXPECT_GT(Diff(top, front), 10.f) << Describe(top) << " vs " << Describe(front);
    EXPECT_GT(Diff(side, front), 10.f) << Describe(side) << " vs " << Describe(front);
    EXPECT_LT(Diff(img.At(2, 2), kBackground), 3.f) << "corner shows the camera's background";
}

// The generator names the runs by dialect instead of by index. Test names may hold only letters,
// digits and underscores, hence no dot in the version.
INSTANTIATE_TEST_SUITE_P(Dialects, LitCubeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OpenGLES3" : "OpenGL33"; });

TEST_F(RenderOutputTest, FarClippingPlaneCutsDistantObjects) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1}, kBackground);
    MakeShape("Cube", {-1.5f, 0, 5}, {1, 1, 1});
    // Eight units deep around z = 50, so its near face is at z = 46, the point sampled below. It
    // stands well to the right, where the small cube cannot hide it.
    MakeShape("Cube", {12, 0, 50}, {1, 1, 1}, {8, 8, 8});
    MakeSun({30, 20, 0});
    struct Case {
        float far;
        bool farVisible;
    } cases[] = {{30.f, false}, {100.f, true}, {10.f, false}};
    for (const Case& k : cases) {
        cam->farClipPlane = k.far;
        Image img = Shoot();
        Color nearPx = img.AtScreen(cam->WorldToScreen({-1.5f, 0, 5}));
        Color farPx = img.AtScreen(cam->WorldToScreen({12, 0, 46}));
        EXPECT_GT(Diff(nearPx, kBackground), 40.f) << "far " << k.far << ": near cube missing";
        // Compares two truth values, so a far cube that is drawn when it should be cut fails just
        // like one that is missing.
        EXPECT_EQ(Diff(farPx, kBackground) > 40.f, k.farVisible) << "far " << k.far << ": far cube pixel " << Describe(farPx);
    }
}

TEST_F(RenderOutputTest, HigherDepthCameraDrawsOverTheFirst) {
    const Color red = {0.8f, 0.1f, 0.1f};
    Camera* first = MakeCamera({0, 0, -5}, {0, 0, 0}, red);  // sees nothing but its background
    first->cullingMask = LayerMask::Nothing();
    Camera* overlay = MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground, 1.f);
    // Clears depth but keeps the colours already drawn, so the first camera's red remains around
    // the cube. This camera's own background colour must not appear.
    overlay->clearFlags = ClearMode::Depth;
    MakeShape("Cube", {0, 0, 0}, {0.2f, 0.9f, 0.2f});
    MakeSun({30, 20, 0});
    struct Case {
        float overlayDepth;
        bool overlayEnabled;
        bool cubeShows;
    } cases[] = {{1.f, true, true}, {1.f, false, false}, {-1.f, true, false}};  // drawn first, then cleared over
    for (const Case& k : cases) {
        overlay->depth = k.overlayDepth;
        overlay->SetEnabled(k.overlayEnabled);
        Image img = Shoot();
        Color centre = img.At(kWidth / 2, kHeight / 2);
        Color corner = img.At(3, 3);
        EXPECT_LT(Diff(corner, red), 3.f) << "the first camera's clear shows where nothing is drawn";
        // The cube is mostly green and the clear colour mostly red, so whichever channel leads at
        // the centre tells which of them is on top, whatever the lighting does to the shade.
        EXPECT_EQ(centre.g > centre.r, k.cubeShows) << "depth " << k.overlayDepth << (k.overlayEnabled ? "" : " (disabled)")
                                                      << ": centre " << Describe(centre);
    }
}

TEST_F(RenderOutputTest, OverlayDrawersPaintOverTheScene) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    MakeShape("Cube", {0, 0, 0}, {1, 1, 1}, {3, 3, 3});
    int width = 0, height = 0;
    // The drawer holds references to width and height and runs inside Shoot, so it has to be
    // removed before those locals go out of scope.
    int id = AddOverlay([&](OverlayContext& ctx) {
        width = ctx.width;
        height = ctx.height;
        // Inside a lambda a failed ASSERT returns from the lambda only. The test itself goes on,
        // but the null or unusable draw list is not touched.
        ASSERT_TRUE(ctx.imguiActive);
        auto* dl = static_cast<ImDrawList*>(ctx.imguiDrawList);
        // ImGui counts y down from the top, as Image::At does, so the same numbers serve for
        // drawing and for sampling.
        dl->AddRectFilled(ImVec2(150, 100), ImVec2(200, 140), IM_COL32(255, 0, 255, 255));
    });
    Image img = Shoot();
    RemoveOverlay(id);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // Points lie one or two pixels inside the edges here and two outside them below, so a
    // rectangle that is shifted, scaled or flipped fails.
    for (auto [x, y] : {std::pair{151, 101}, {175, 120}, {198, 138}})
        EXPECT_LT(Diff(img.At(x, y), {1, 0, 1}), 2.f) << "inside the rect at " << x << "," << y << ": " << Describe(img.At(x, y));
    for (auto [x, y] : {std::pair{148, 120}, {175, 98}, {202, 120}, {175, 142}})
        EXPECT_GT(Diff(img.At(x, y), {1, 0, 1}), 60.f) << "outside the rect at " << x << "," << y;

    // A second frame shows that the rectangle is painted afresh each time and does not linger in
    // the picture.
    Image after = Shoot();
    EXPECT_GT(Diff(after.At(175, 120), {1, 0, 1}), 60.f) << "a removed drawer no longer paints";
}

TEST_F(RenderOutputTest, MainTextureCanBeSwappedAtRunTime) {
    MakeCamera({0, 0, -2}, {0, 0, 0}, kBackground);
    MeshRenderer* quad = MakeShape("Quad", {0, 0, 0}, Color::white(), {3, 3, 1});
    // Emission lifts all three channels, so the checks below ask for a lead of 0.3 between
    // channels, not for the texture's own values.
    quad->material.emissionColor = {0.2f, 0.2f, 0.2f};
    MakeSun({0, 0, 0});  // shining along +z onto the quad's face
    auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> px;
        // Sixteen texels of four bytes fill the 4 × 4 image. Both textures get the same size and
        // the same name, so a swap has to be noticed without relying on either.
        for (int i = 0; i < 16; ++i) px.insert(px.end(), {r, g, b, 255});
        return Texture::FromPixels(4, 4, px, "solid");
    };
    quad->material.mainTexture = solid(30, 60, 230);
    Color blue = Shoot().At(kWidth / 2, kHeight / 2);
    quad->material.mainTexture = solid(230, 40, 30);
    Color red = Shoot().At(kWidth / 2, kHeight / 2);
    // A default Texture stands for none: the red from the shot before must be gone, leaving the
    // white material colour.
    quad->material.mainTexture = Texture();
    Color white = Shoot().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(blue.b, blue.r + 0.3f) << Describe(blue);
    EXPECT_GT(red.r, red.b + 0.3f) << Describe(red);
    EXPECT_GT(std::min({white.r, white.g, white.b}), 0.8f) << "no texture: the colour alone " << Describe(white);
}

TEST_F(RenderOutputTest, ScreenshotWaitsForItsFrameAndFollowsResizes) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    auto file = TempAssets() / "later.png";
    // Three frames ahead: after two steps nothing may have been written, and the third must write
    // the file.
    RequestScreenshot(file, Time::frameCount + 3);
    StepFrames(2);
    EXPECT_FALSE(ScreenshotDone());
    EXPECT_FALSE(std::filesystem::exists(file));
    StepFrames(1);
    EXPECT_TRUE(ScreenshotDone());
    EXPECT_TRUE(std::filesystem::exists(file));

    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // SDL returns null when no GL context is current on this thread, and the resize below needs a
    // real window.
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 200, 150);
    // The resize happens between frames, so this single frame has to pick up the new size for both
    // Screen and the screenshot.
    Image img = Shoot();
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 150);
    EXPECT_EQ(img.width, 200);
    EXPECT_EQ(img.height, 150);
}

TEST_F(RenderOutputTest, UnknownMeshNameIsReportedOnceWithItsObject) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    Entity* parent = Make("Crate Stack");
    MeshRenderer* r = MakeShape("Cube", {0, 0, 0}, {1, 1, 1});
    // MakeShape names the entity after its mesh. The new name sets the object's path, Crate
    // Stack/Crate, apart from the mesh name being looked for.
    r->entity()->name = "Crate";
    r->entity()->transform()->SetParent(parent->transform());
    r->mesh = "Crate_LOD0";
    Shoot();
    // The second frame meets the same unknown mesh again and must add no further report.
    Shoot();
    int reports = 0;
    // Counts just the errors that mention this mesh, so unrelated log entries do not upset the
    // total.
    for (const std::string& e : log.Errors())
        if (e.find("Crate_LOD0") != std::string::npos) {
            ++reports;
            EXPECT_NE(e.find("Crate Stack/Crate"), std::string::npos) << e;
        }
    EXPECT_EQ(reports, 1);
}

TEST_F(RenderOutputTest, InspectorShowsEveryKindOfField) {
    // Drawing the selected object's fields walks every widget kind (numbers, colours, enums,
    // records, lists, references); ImGui aborts on an unbalanced ID or tree stack.
    SetInspectorAvailable(true);
    SetInspectorVisible(true);
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, kBackground);
    MeshRenderer* r = MakeShape("Cube", {0, 0, 0}, {1, 1, 1});
    r->entity()->transform()->SetParent(cam->transform());
    RenderInternal::InspectorSelect(cam->entity());
    Image withCamera = Shoot();
    RenderInternal::InspectorSelect(r->entity());
    // The picture is dropped: getting through the frame without an ImGui abort is the check for
    // the renderer's fields.
    Shoot();
    SetInspectorVisible(false);
    // Same scene with the inspector hidden, so a difference at the sampled pixel comes from the
    // panel.
    Image without = Shoot();
    // Put back because the setting is made through a free function and not on this test's world.
    SetInspectorAvailable(false);
    EXPECT_GT(Diff(withCamera.At(100, 22), without.At(100, 22)), 20.f) << "the inspector's title bar is at the top-left";
}

}  // namespace
}  // namespace vk::test
