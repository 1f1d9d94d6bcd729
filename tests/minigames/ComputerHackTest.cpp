// The laptop hack: columns scroll through their five numbers, a column stops as hacked only
// with its target in the middle row, five hacked columns report true once.
#include "MiniGameFixture.h"
#include "core/SavedKeys.h"
#include "platform/ui/Image.h"

namespace vk::test {
namespace {

class ComputerHackTest : public MiniGameTest {
protected:
    // Each call makes a new screen from the prefab, so nothing but the save store carries over
    // from one opening to the next.
    ComputerHack* Open() {
        Entity* go = Screen("prefabs/computer_hack");
        go->SetActive(true);
        StepFrames(1);  // Start: the columns are set up
        return go->GetComponent<ComputerHack>();
    }
    // Columns count from 1 and rows from 0, so the middle row is 2. The Btn vector counts from 0:
    // the button of column 3 is Btn[2].
    static std::string Row(ComputerHack* h, int n, int row) { return h->RowsOf(n)[std::size_t(row)]->text; }
    static std::string Target(ComputerHack* h, int n) { return h->CodeTextOf(n)->text; }
    /// Steps until row `row` of column n shows the column's target.
    bool WaitForTargetIn(ComputerHack* h, int n, int row) {
        // A number passes through all five rows in 2.5 s, so 3 s is enough for a scrolling column;
        // on a stopped one this can time out and return false.
        return StepUntil(3.f, [&] { return Row(h, n, row) == Target(h, n); });
    }
};

TEST_F(ComputerHackTest, ColumnsHoldFiveConsecutiveNumbersAndTheMiddleRowCyclesThemEveryHalfSecond) {
    ComputerHack* hack = Open();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("column " + std::to_string(n));
        const int first = std::stoi(Row(hack, n, 0));
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 999);
        // The rows count on past 999: a column starting at 999 ends at 1003.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(hack, n, i), std::to_string(first + i)) << "no leading zeros, no wrap";
        const int target = std::stoi(Target(hack, n));
        EXPECT_GE(target, first);
        EXPECT_LE(target, first + 4);
    }
    // After k steps the middle row shows first + (2 + k) mod 5: every number once per 2.5 s.
    const int first = std::stoi(Row(hack, 1, 0));
    // Six steps go past one full round: step 3 shows the first number, step 5 is back at the start
    // and step 6 repeats step 1.
    for (int k = 1; k <= 6; ++k) {
        StepSeconds(0.5f);
        EXPECT_EQ(Row(hack, 1, 2), std::to_string(first + (2 + k) % 5)) << "after step " << k;
    }
}

TEST_F(ComputerHackTest, AColumnIsHackedOnlyWithItsTargetInTheMiddleRow) {
    struct Case { int targetRow; bool hacked; };
    // Numbers move up one row per step, so a target in row 3 is one step short of the middle and
    // one in row 1 has just left it.
    const Case cases[] = {{2, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("target in row " + std::to_string(c.targetRow));
        SaveStore::DeleteAll();
        ComputerHack* hack = Open();
        ASSERT_TRUE(WaitForTargetIn(hack, 3, c.targetRow));
        ASSERT_TRUE(hack->Btn[2]->Press());
        // This flag says that the column has stopped, not that it is hacked; Access counts the
        // hacked ones.
        EXPECT_TRUE(hack->ChkB3) << "stopped either way";
        EXPECT_EQ(hack->ButtonTextOf(3)->text, c.hacked ? "HACKED" : "START");
        EXPECT_EQ(hack->Access, c.hacked ? 1 : 0);
        EXPECT_EQ(hack->Btn[2]->interactable, !c.hacked);
        const std::string stoppedAt = Row(hack, 3, 2);
        // Long enough for two scroll steps, which would put a different number in the middle row.
        StepSeconds(1.1f);
        EXPECT_EQ(Row(hack, 3, 2), stoppedAt) << "a stopped column stays";
        if (!c.hacked) {
            hack->Btn[2]->Press();
            EXPECT_EQ(hack->ButtonTextOf(3)->text, "STOP");
            StepSeconds(0.55f);
            // One step is enough to tell, since the five numbers of a column all differ.
            EXPECT_NE(Row(hack, 3, 2), stoppedAt) << "pressed again, the column scrolls on";
        } else {
            EXPECT_EQ(hack->Btn[2]->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
        }
        // Hidden so that this case's screen is not left showing when the next case opens its own.
        hack->entity()->SetActive(false);
    }
}

TEST_F(ComputerHackTest, FiveHackedColumnsReportTrueOnceAndHideTheScreen) {
    ComputerHack* hack = Open();
    Listener* door = Listen(ComputerHack::OnSystemHackCallBack);
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(WaitForTargetIn(hack, n, 2)) << "column " << n;
        hack->Btn[std::size_t(n - 1)]->Press();
        // The door must hear nothing before the fifth column; four hacked columns are no partial
        // success.
        if (n < 5) { EXPECT_TRUE(door->reports.empty()); }
    }
    EXPECT_EQ(door->reports, std::vector<bool>{true});
    EXPECT_FALSE(hack->entity()->activeSelf());
    // Both calls reach a screen that has already reported, and neither may send a second report or
    // record another result.
    hack->SystemHackInfo(true);
    hack->WatchVideo();
    EXPECT_EQ(door->reports, std::vector<bool>{true}) << "one report per opening";
    EXPECT_EQ(Results(), std::vector<std::string>{"laptopHack true played"});
}

// The second screen is a new object, so it can only know from the saved key that the tip has been
// shown.
TEST_F(ComputerHackTest, TheTipShowsOnlyOnTheFirstHackScreenEverShown) {
    ComputerHack* first = Open();
    EXPECT_TRUE(first->Tip->activeSelf());
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::FirstTimeHack, 0), 1);
    ComputerHack* second = Open();
    EXPECT_FALSE(second->Tip->activeSelf());
}

}  // namespace
}  // namespace vk::test
