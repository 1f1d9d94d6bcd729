// The vornek executable as a player or CI meets it: the splash-to-menu run with its trace,
// `vornek check` on good and broken content, and `vornek prefs` on a save.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out;
};

RunResult Vornek(const std::string& args) {
    std::string cmd = std::string(VORNEK_BINARY_DIR) + "/vornek " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("vornek-app-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(App, HeadlessRunShowsSplashThenMainMenuInTheTrace) {
    fs::path dir = TempDir("trace");
    RunResult r = Vornek("--headless --seconds 3 --data-dir " + (dir / "save").string() + " --trace " + (dir / "t.jsonl").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string trace = Slurp(dir / "t.jsonl");
    auto splash = trace.find(R"("event":"scene_loaded","scene":"Splash")");
    auto menu = trace.find(R"("event":"scene_loaded","scene":"Main Menu")");
    ASSERT_NE(splash, std::string::npos) << trace;
    ASSERT_NE(menu, std::string::npos) << trace;
    EXPECT_LT(splash, menu);
    // Every line is one JSON object with the frame and game time first.
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind(R"({"frame":)", 0), 0u) << line;
    EXPECT_TRUE(fs::exists(dir / "save" / "progress.db"));
}

TEST(App, CheckPassesOnTheGamesContentAndFailsOnBrokenContent) {
    RunResult good = Vornek("check");
    EXPECT_EQ(good.exitCode, 0) << good.out;
    EXPECT_NE(good.out.find(", 0 problems"), std::string::npos) << good.out;

    fs::path assets = TempDir("badassets");
    Write(assets / "build.json", R"({"scenes": ["One", "Gone"]})");
    Write(assets / "scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
    Write(assets / "prefabs/p.json", R"({"name": "P", "components": [{"type": "SplashScreen", "speed": 3}]})");
    RunResult bad = Vornek("check --assets " + assets.string());
    EXPECT_EQ(bad.exitCode, 1) << bad.out;
    EXPECT_NE(bad.out.find("SCENE: One: /A: unknown component type \"NoSuchType\""), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("build.json lists \"Gone\""), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("/P: unknown field \"speed\" on SplashScreen"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find(", 3 problems"), std::string::npos) << bad.out;
}

TEST(App, PrefsListsAndReadsASave) {
    fs::path dir = TempDir("prefs");
    ASSERT_EQ(Vornek("--headless --frames 2 --data-dir " + dir.string()).exitCode, 0);
    RunResult missing = Vornek("prefs get NoSuchKey --data-dir " + dir.string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("no saved key"), std::string::npos) << missing.out;
    RunResult none = Vornek("prefs --data-dir " + (dir / "nowhere").string());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.out.find("no save in"), std::string::npos) << none.out;
}

TEST(App, UnknownSceneIsAClearError) {
    fs::path dir = TempDir("noscene");
    RunResult r = Vornek("--headless --frames 1 --scene Atlantis --data-dir " + dir.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("no scene named \"Atlantis\""), std::string::npos) << r.out;
}

}  // namespace
