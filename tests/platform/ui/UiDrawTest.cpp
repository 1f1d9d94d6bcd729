// Drawing into an ImGui draw list: shapes land where the layout says, with the y axis
// turned over for ImGui's top-left origin, and filled images draw only their filled part.
#include <imgui.h>

#include <algorithm>

#include "platform/render/Overlay.h"
#include "platform/ui/UiFixture.h"

namespace vk::test {
namespace {

class UiDrawTest : public UiTest {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // keep the working folder clean
        io.DisplaySize = ImVec2(1280, 720);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::NewFrame();
    }
    void TearDown() override {
        ImGui::EndFrame();
        ImGui::DestroyContext();
    }
    /// Draws every overlay into a fresh list; returns the bounds of what was drawn (ImGui pixels).
    Rect Draw() {
        ImDrawList* dl = ImGui::GetBackgroundDrawList();
        dl->_ResetForNewFrame();
        dl->PushClipRectFullScreen();
        OverlayContext ctx;
        ctx.width = 1280;
        ctx.height = 720;
        ctx.imguiDrawList = dl;
        ctx.imguiActive = true;
        DrawOverlays(ctx);
        vertices = dl->VtxBuffer.Size;
        if (vertices == 0) return {};
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const ImDrawVert& v : dl->VtxBuffer) {
            x0 = std::min(x0, v.pos.x); x1 = std::max(x1, v.pos.x);
            y0 = std::min(y0, v.pos.y); y1 = std::max(y1, v.pos.y);
        }
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    int vertices = 0;
};

TEST_F(UiDrawTest, ImagesDrawWhereTheyAreLaidOutWithYFromTheTop) {
    auto* canvas = MakeCanvas("C");
    auto* bar = Box("Bar", canvas, {150, 125}, {100, 50})->GetComponent<Image>();  // x 100..200, y 100..150
    Rect r = Draw();
    EXPECT_NEAR(r.x, 100, 1e-3);
    EXPECT_NEAR(r.width, 100, 1e-3);
    EXPECT_NEAR(r.y, 720 - 150, 1e-3) << "the top of the bar is 150 pixels up";
    EXPECT_NEAR(r.height, 50, 1e-3);

    bar->type = Image::Type::Filled;
    bar->fillShape = Image::FillShape::Horizontal;
    bar->fillFraction = 0.25f;
    r = Draw();
    EXPECT_NEAR(r.x, 100, 1e-3);
    EXPECT_NEAR(r.width, 25, 1e-3) << "a quarter-full bar draws a quarter of its width";

    bar->fillFraction = 0.f;
    Draw();
    EXPECT_EQ(vertices, 0);
    bar->fillFraction = 1.f;
    bar->color.a = 0.f;
    Draw();
    EXPECT_EQ(vertices, 0) << "fully transparent draws nothing";
}

TEST_F(UiDrawTest, HiddenCanvasesAndElementsDrawNothing) {
    auto* canvas = MakeCanvas("C");
    auto* box = Box("Box", canvas, {150, 125}, {100, 50});
    Draw();
    EXPECT_GT(vertices, 0);
    box->entity()->SetActive(false);
    Draw();
    EXPECT_EQ(vertices, 0);
    box->entity()->SetActive(true);
    canvas->entity()->SetActive(false);
    Draw();
    EXPECT_EQ(vertices, 0);
}

}  // namespace
}  // namespace vk::test
