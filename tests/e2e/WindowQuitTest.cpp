// The window's basics with the real executable: it opens at the size and place it was left at,
// and closing it (the close button's quit event, which SDL also makes of SIGTERM) ends the
// run cleanly with its place saved in one piece. The menu's exit panel quits the same way.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "WorldFixture.h"
#include "core/SavedKeys.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/UiSystem.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

// A windowed run on SDL's offscreen driver (no display needed), closed like a window is.
std::string RunWindowedAndClose(const fs::path& save, int* exitCode, std::vector<std::string> extra = {}) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Mesa's software driver stays loaded to the end, so LeakSanitizer can name (and the
    // suppressions cover) its one-time allocations.
    ::setenv("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", 1);
    std::vector<std::string> args = {"--data-dir", save.string(), "--scene", "Main Menu"};
    args.insert(args.end(), extra.begin(), extra.end());
    ChildProcess child(VornekArgs(args));
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("SDL_VIDEODRIVER");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (child.Output().find("vornek: running in a window") == std::string::npos &&
           std::chrono::steady_clock::now() < until && child.ReadFor(std::chrono::milliseconds(200))) {
    }
    child.Kill(SIGTERM);
    child.Wait();
    *exitCode = child.ExitCode();
    return child.Output();
}

TEST(WindowQuit, ClosingTheWindowEndsCleanlyAndTheNextRunOpensWhereItWasLeft) {
    TempDir folder("windowquit");
    const fs::path save = folder / "save";

    int code = -1;
    std::string out = RunWindowedAndClose(save, &code);
    ASSERT_NE(out.find("vornek: running in a window"), std::string::npos) << out;
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("vornek: stopped after"), std::string::npos) << "the last frame ran to its end\n" << out;

    ASSERT_TRUE(SaveStore::Open(save));
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::DisplayWidth, 0), 1280) << "the size it was left at is saved";
    EXPECT_TRUE(SaveStore::HasKey(SavedKeys::WindowX) && SaveStore::HasKey(SavedKeys::WindowY));
    // The player had made it smaller and moved it: the next run opens so.
    SaveStore::SetInt(SavedKeys::DisplayWidth, 800);
    SaveStore::SetInt(SavedKeys::DisplayHeight, 600);
    SaveStore::Close();

    out = RunWindowedAndClose(save, &code);
    EXPECT_NE(out.find("RENDER: window 800x600"), std::string::npos) << out;
    EXPECT_EQ(code, 0) << out;
}

TEST(WindowQuit, PicturesAndHeadlessRunsNeitherReadNorWriteThePlace) {
    TempDir folder("windowquit");
    const fs::path save = folder / "save";
    ASSERT_TRUE(SaveStore::Open(save));
    SaveStore::SetInt(SavedKeys::DisplayWidth, 800);
    SaveStore::Close();
    std::string out;
    EXPECT_EQ(RunVornek({"--headless", "--data-dir", save.string(), "--scene", "Main Menu", "--frames", "3"},
                        folder / "log.txt", &out), 0) << out;
    ASSERT_TRUE(SaveStore::Open(save));
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::DisplayWidth, 0), 800);
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::WindowX));
    SaveStore::Close();
}

TEST(WindowQuit, AWindowOfAGivenSizeOpensSoAndLeavesTheSavedPlaceAlone) {
    TempDir folder("windowquit");
    const fs::path save = folder / "save";
    ASSERT_TRUE(SaveStore::Open(save));
    SaveStore::SetInt(SavedKeys::DisplayWidth, 800);
    SaveStore::SetInt(SavedKeys::DisplayHeight, 600);
    SaveStore::Close();
    int code = -1;
    std::string out = RunWindowedAndClose(save, &code, {"--window", "640x360"});
    EXPECT_NE(out.find("RENDER: window 640x360"), std::string::npos) << out;
    EXPECT_EQ(code, 0) << out;
    ASSERT_TRUE(SaveStore::Open(save));
    EXPECT_EQ(SaveStore::GetInt(SavedKeys::DisplayWidth, 0), 800) << "the player's own size is kept";
    EXPECT_FALSE(SaveStore::HasKey(SavedKeys::WindowX));
    SaveStore::Close();
}

class ExitPanelTest : public WorldTest {};

TEST_F(ExitPanelTest, YesOnTheExitPanelEndsTheRunAfterTheFrame) {
    ASSERT_NE(world.LoadSceneNow("Main Menu"), nullptr);
    StepFrames(3);
    ASSERT_TRUE(UI::Click("Canvas/MainMenu/Exit"));
    StepFrames(1);
    EXPECT_FALSE(world.quitRequested()) << "the panel asks first";
    ASSERT_TRUE(UI::Click("Canvas/ExitPanel/Box/Yes"));
    StepFrames(1);
    EXPECT_TRUE(world.quitRequested()) << "the game loop stops before the next frame";
}

}  // namespace
}  // namespace vk::test
