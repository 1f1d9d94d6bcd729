// The code panel: four characters at most, three tries, a message after each try, the
// intruder alert on the third miss, and the right code in the first or second hint.
#include "MiniGameFixture.h"

namespace vk::test {
namespace {

class CodePanelTest : public MiniGameTest {
protected:
    // The first call creates the panel and its two hint texts; later calls only show the same
    // panel again. The hints are added before the panel is switched on, so that showing it can
    // fill them.
    CodePanel* Open() {
        if (!panelGo) {
            panelGo = Screen("prefabs/code_panel");
            // The note is a sibling of the panel, not a child, so hiding the panel does not hide
            // the hints.
            Entity* note = Make("Note", panelGo->transform()->parent());
            for (int i = 0; i < 2; ++i)
                panelGo->GetComponent<CodePanel>()->passCodesText.push_back(
                    Make("Hint" + std::to_string(i), note->transform())->AddComponent<Text>());
        }
        panelGo->SetActive(true);
        return panelGo->GetComponent<CodePanel>();
    }
    // Presses one button per character without stepping a frame. The result of Press is not
    // checked, so tests can also type keys the panel ignores.
    void Type(const std::string& keys) {
        for (char k : keys) ButtonCaptioned(panelGo, std::string(1, k))->Press();
    }
    void Enter() { ButtonCaptioned(panelGo, "ENTER")->Press(); }
    std::string Display() const { return panelGo->GetComponent<CodePanel>()->screenText->text; }
    std::string Tries() const { return panelGo->GetComponent<CodePanel>()->chanceText->text; }
    // Null until the first Open(); the helpers above use it unchecked.
    Entity* panelGo = nullptr;
};

TEST_F(CodePanelTest, EachTryShowsItsMessageAndTheThirdMissRaisesTheIntruderAlert) {
    struct Case { std::vector<std::string> codes; std::vector<std::string> messages; std::vector<std::string> tries; bool outcome; };
    // Only a miss lowers the count: two misses and then the right code end at "TRY : 1", and the
    // right code at once leaves "TRY : 3".
    const Case cases[] = {
        {{"1111", "2222", "3333"}, {"Access Denied", "Access Denied", "INTRUDER ALERT"}, {"TRY : 2", "TRY : 1", "TRY : 0"}, false},
        {{"1111", "2222", "4712"}, {"Access Denied", "Access Denied", "Access Granted"}, {"TRY : 2", "TRY : 1", "TRY : 1"}, true},
        {{"4712"}, {"Access Granted"}, {"TRY : 3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes.back());
        CodePanel* panel = Open();
        Listener* door = Listen(CodePanel::OnCodeOverCallBack);
        EXPECT_EQ(Tries(), "TRY : 3");
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            Type(c.codes[i]);
            Enter();
            // The message appears half a second after ENTER; the extra 0.05 s keeps the check
            // clear of that edge.
            StepSeconds(0.55f);
            EXPECT_EQ(Display(), c.messages[i]) << "try " << i + 1;
            EXPECT_EQ(Tries(), c.tries[i]);
            Type("9");
            EXPECT_EQ(Display(), c.messages[i]) << "the keypad is locked while the message shows";
            if (i + 1 < c.codes.size()) {
                EXPECT_TRUE(door->reports.empty());
                // The keypad stays locked until the message clears, so without this wait the next
                // code would be lost.
                StepSeconds(1.f);
                EXPECT_EQ(Display(), "") << "the retry clears the display";
            }
        }
        EXPECT_EQ(door->reports, std::vector<bool>{c.outcome});
        StepSeconds(1.05f);
        EXPECT_FALSE(panel->entity()->activeSelf()) << "the panel hides a second after the result";
        EXPECT_EQ(door->reports, std::vector<bool>{c.outcome}) << "one report";
    }
}

// Of "47125" the first four characters stay. The colour of ENTER only signals a full code; it does
// not block the button, so "471" is checked and costs a try.
TEST_F(CodePanelTest, TheKeypadTakesFourCharactersAndEnterChecksWhateverIsTyped) {
    CodePanel* panel = Open();
    Type("47125");
    EXPECT_EQ(Display(), "4712") << "a fifth key is ignored";
    EXPECT_EQ(panel->enterText->color, (Color{0, 1, 0, 1})) << "four digits: enter is green";
    ButtonCaptioned(panelGo, "<")->Press();
    EXPECT_EQ(Display(), "471");
    EXPECT_EQ(panel->enterText->color, (Color{1, 0, 0, 1})) << "back after the fourth digit: red again";

    Enter();
    StepSeconds(0.55f);
    EXPECT_EQ(Display(), "Access Denied") << "three digits are checked like any code";
    EXPECT_EQ(Tries(), "TRY : 2");
}

// The second press comes while the first one's half-second wait is still running, before a message
// locks the keypad. Both count, so 3 tries become 1.
TEST_F(CodePanelTest, TwoEntersWithinHalfASecondCostTwoTries) {
    Open();
    Type("1234");
    Enter();
    StepSeconds(0.2f);
    Enter();
    StepSeconds(0.5f);
    EXPECT_EQ(Tries(), "TRY : 1");
}

TEST_F(CodePanelTest, TheRightCodeStandsInTheFirstOrSecondHintAndEachShowingStartsAfresh) {
    int inFirst = 0, inSecond = 0;
    for (int i = 0; i < 40; ++i) {
        CodePanel* panel = Open();
        const std::string a = panel->passCodesText[0]->text, b = panel->passCodesText[1]->text;
        // Comparing the two results with != is an exclusive or: exactly one hint holds the right
        // code, so the decoy can never equal it.
        ASSERT_TRUE((a == "4712") != (b == "4712")) << a << " / " << b;
        const std::string& decoy = a == "4712" ? b : a;
        EXPECT_GE(std::stoi(decoy), 1111);
        EXPECT_LE(std::stoi(decoy), 9998);
        inFirst += a == "4712";
        inSecond += b == "4712";
        // Each showing spends a try and is hidden with its message still up. Reading "TRY : 2"
        // every time proves that the count was back at 3.
        Type("1");
        Enter();
        StepSeconds(0.55f);
        EXPECT_EQ(Tries(), "TRY : 2");
        panelGo->SetActive(false);
    }
    // The place is random, so the bound is loose: if both hints were equally likely, 40 showings
    // would miss it about once in 700,000 runs.
    EXPECT_GT(inFirst, 5);
    EXPECT_GT(inSecond, 5);
    Open();
    EXPECT_EQ(Tries(), "TRY : 3") << "shown again: three tries";
    EXPECT_EQ(Display(), "");
}

}  // namespace
}  // namespace vk::test
