// Desktop keys on the lock screens press the screens' own buttons: the number keys stop the
// hack's columns and type the code, Backspace and Enter are the panel's keys, Space taps the
// pick; while a lock shows, the HUD's keys (Space: next cover) stand still.
#include <SDL_scancode.h>

#include "MiniGameFixture.h"
#include "minigames/MiniGameKeys.h"
#include "platform/input/InputFeed.h"

namespace vk::test {
namespace {

class MiniGameKeysTest : public MiniGameTest {
protected:
    void Key(int scancode) {
        InputFeed::KeyEvent(scancode, true);
        StepFrames(1);
        InputFeed::KeyEvent(scancode, false);
        StepFrames(1);
    }
};

TEST_F(MiniGameKeysTest, NumberKeysStopTheHacksColumns) {
    Entity* go = Screen("prefabs/computer_hack");
    go->SetActive(true);
    StepFrames(1);
    ComputerHack* hack = go->GetComponent<ComputerHack>();
    const int keys[] = {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_KP_5};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_FALSE(hack->StoppedOf(n));
        Key(keys[n - 1]);
        EXPECT_TRUE(hack->StoppedOf(n)) << "key for column " << n;
    }
    EXPECT_TRUE(MiniGameKeys::AnyOpen());
    go->SetActive(false);
    EXPECT_FALSE(MiniGameKeys::AnyOpen());
}

TEST_F(MiniGameKeysTest, TheCodePanelTakesDigitsBackspaceAndEnter) {
    Entity* go = Screen("prefabs/code_panel");
    go->SetActive(true);
    StepFrames(1);
    CodePanel* panel = go->GetComponent<CodePanel>();
    for (int k : {SDL_SCANCODE_4, SDL_SCANCODE_7, SDL_SCANCODE_KP_1, SDL_SCANCODE_9}) Key(k);
    EXPECT_EQ(panel->screenText->text, "4719");
    Key(SDL_SCANCODE_BACKSPACE);
    Key(SDL_SCANCODE_2);
    EXPECT_EQ(panel->screenText->text, "4712");
    Listener* door = Listen(CodePanel::OnCodeOverCallBack);
    Key(SDL_SCANCODE_RETURN);
    StepSeconds(0.6f);
    EXPECT_EQ(door->reports, std::vector<bool>{true});
}

TEST_F(MiniGameKeysTest, SpaceTapsThePick) {
    Entity* go = Screen("prefabs/pin_lock", false);
    go->SetActive(true);
    StepFrames(1);
    MovingPin* pick = go->GetComponentInChildren<MovingPin>();
    EXPECT_FALSE(pick->TapChk);
    InputFeed::KeyEvent(SDL_SCANCODE_SPACE, true);
    StepFrames(1);
    EXPECT_TRUE(pick->TapChk) << "Space pushes the pick up";
    InputFeed::KeyEvent(SDL_SCANCODE_SPACE, false);
}

}  // namespace
}  // namespace vk::test
