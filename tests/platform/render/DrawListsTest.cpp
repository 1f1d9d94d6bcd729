// The lists the window draws from, which fill and empty without a window: debug lines, shot
// streaks, overlay drawers and the built-in meshes.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Overlay.h"
#include "platform/render/Primitives.h"
#include "platform/render/Tracer.h"

namespace vk::test {
namespace {

class DrawListsTest : public WorldTest {
protected:
    void TearDown() override {
        DebugDraw::Clear();
        Tracer::ClearStreaks();
    }
};

TEST_F(DrawListsTest, DebugLinesLastTheirDurationOfRealTime) {
    StepFrames(1);
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color::red());        // this frame only
    DebugDraw::Line({0, 0, 0}, {0, 1, 0}, Color::green(), 1.f);  // one second
    EXPECT_EQ(DebugDraw::Current().size(), 2u) << "both show in the frame they were added";
    StepFrames(1);
    ASSERT_EQ(DebugDraw::Current().size(), 1u);
    EXPECT_EQ(DebugDraw::Current()[0].color, Color::green());
    Time::timeScale = 0.f;  // a paused game still lets debug lines run out
    StepSeconds(1.1f);
    EXPECT_TRUE(DebugDraw::Current().empty());
}

TEST_F(DrawListsTest, EmittedStreaksFadeWithGameTime) {
    StepFrames(1);
    Tracer::Emit({0, 0, 0}, {0, 0, 10}, Color::white(), 0.05f, 0.5f);
    EXPECT_EQ(Tracer::LiveStreaks().size(), 1u);
    Time::timeScale = 0.f;
    StepSeconds(1.f);
    EXPECT_EQ(Tracer::LiveStreaks().size(), 1u) << "frozen game time freezes the streak";
    Time::timeScale = 1.f;
    StepSeconds(0.6f);
    EXPECT_TRUE(Tracer::LiveStreaks().empty());

    Entity* gun = Make("Gun");
    auto* t = gun->AddComponent<Tracer>();
    t->lifetime = 0.2f;
    StepSeconds(0.1f);
    EXPECT_NEAR(t->CurrentColor().a, 0.5f, 0.1f);
    StepSeconds(0.2f);
    EXPECT_EQ(t->CurrentColor().a, 0.f);
    gun->SetActive(false);
    gun->SetActive(true);  // shown again for the next shot: full brightness
    EXPECT_EQ(t->CurrentColor().a, 1.f);
}

TEST_F(DrawListsTest, OverlaysRunInOrderAndMayChangeTheListWhileDrawing) {
    std::string calls;
    int late = 0;
    int self = 0;
    int a = AddOverlay([&](OverlayContext&) { calls += "a"; }, 10);
    self = AddOverlay([&](OverlayContext&) {
        calls += "s";
        RemoveOverlay(self);  // removes itself mid-draw
        late = AddOverlay([&](OverlayContext&) { calls += "l"; }, -5);
    }, 0);
    int b = AddOverlay([&](OverlayContext&) { calls += "b"; }, -1);
    OverlayContext ctx;
    DrawOverlays(ctx);
    EXPECT_EQ(calls, "bsa") << "added during drawing waits for the next frame";
    calls.clear();
    DrawOverlays(ctx);
    EXPECT_EQ(calls, "lba");
    for (int id : {a, b, late}) RemoveOverlay(id);
    RemoveOverlay(12345);  // unknown ids are ignored
}

TEST_F(DrawListsTest, BuiltInMeshesFaceOutward) {
    for (const char* name : MeshRenderer::kMeshNames) {
        const MeshData* m = PrimitiveMesh(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_GT(m->indices.size(), 0u) << name;
        auto pos = [&](std::uint32_t i) { return Vec3{m->vertices[i * 8], m->vertices[i * 8 + 1], m->vertices[i * 8 + 2]}; };
        std::string n = name;
        for (std::size_t t = 0; t < m->indices.size(); t += 3) {
            Vec3 a = pos(m->indices[t]), b = pos(m->indices[t + 1]), c = pos(m->indices[t + 2]);
            // Clockwise seen from outside: the winding's normal points away from the inside.
            Vec3 face = Vec3::Cross(b - a, c - a);
            Vec3 outward = n == "Plane" ? Vec3::up() : n == "Quad" ? Vec3::back() : (a + b + c) / 3.f;
            ASSERT_GT(Vec3::Dot(face, outward), 0.f) << name << " triangle " << t / 3 << " faces inward";
        }
    }
    EXPECT_EQ(PrimitiveMesh("Teapot"), nullptr);
}

}  // namespace
}  // namespace vk::test
