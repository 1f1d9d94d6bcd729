#include "WorldFixture.h"
#include "platform/runtime/Time.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/SmoothMouseLook.h"
#include "player/UI_Aim.h"

namespace vk::test {
namespace {

class AimAreaTest : public WorldTest {
protected:
    void SetUp() override {
        SaveStore::DeleteAll();
        Entity* cam = Make("Camera");
        cam->SetActive(false);
        look = cam->AddComponent<SmoothMouseLook>();
        look->OnUI = true;
        cam->SetActive(true);
        Entity* canvas = Make("Canvas");
        canvas->UseTransform<UiRect>();
        canvas->AddComponent<Canvas>();
        UiRect* area = UI::CreateElement("AimArea", canvas->transform());
        area->anchorMin = {0, 0};
        area->anchorMax = {1, 1};
        area->boxSize = {0, 0};
        area->entity()->AddComponent<Image>()->color = {1, 1, 1, 0};
        aim = area->entity()->AddComponent<UI_Aim>();
        StepFrames(2);
    }
    void DragBy(float dx, int frames) {
        for (int i = 0; i < frames; ++i) {
            x += dx;
            UI::PointerMove(0, {x, 300.f});
            StepFrames(1);
        }
    }
    SmoothMouseLook* look = nullptr;
    UI_Aim* aim = nullptr;
    float x = 600.f;
};

TEST_F(AimAreaTest, TheViewTurnsOnlyWhileAFingerDragsAndNotWhileTimeStandsStill) {
    ASSERT_EQ(aim->PlayerAim.get(), look);
    UI::PointerDown(0, {x, 300.f});
    StepFrames(1);
    DragBy(20.f, 3);
    StepFrames(1);  // the look may read the aim area's data a frame late, by update order
    EXPECT_TRUE(aim->canMouseLook);
    EXPECT_NEAR(look->rotationX, 3 * 2.f * 4.f, 0.01f) << "a tenth of each frame's pixels times the sensitivity";
    float before = look->rotationX;
    StepFrames(3);  // the finger rests: the stored event reads no movement
    EXPECT_FLOAT_EQ(look->rotationX, before);
    Time::timeScale = 0.f;
    DragBy(20.f, 3);
    EXPECT_FLOAT_EQ(look->rotationX, before) << "paused: no turning however the finger drags";
    UI::PointerMove(0, {x, 300.f});
    StepFrames(2);
    Time::timeScale = 1.f;
    StepFrames(2);
    EXPECT_FLOAT_EQ(look->rotationX, before);
    UI::PointerUp(0, {x, 300.f});
    StepFrames(2);
    EXPECT_FALSE(aim->canMouseLook);
    EXPECT_FALSE(look->canMouseLook);
    float after = look->rotationX;
    UI::PointerMove(0, {x + 100.f, 300.f});
    StepFrames(2);
    EXPECT_FLOAT_EQ(look->rotationX, after) << "a pointer moving without a drag does not turn the view";
}

}  // namespace
}  // namespace vk::test
