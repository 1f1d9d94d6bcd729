// The special missions end to end: the bot wins the skydive (mission 5), the swim (mission
// 11) and the raid that ends at a swim kit (mission 8) with the real executable, through the
// on-screen controls, and the trace tells the story of each.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "WorldFixture.h"

extern char** environ;

namespace vk::test {
namespace {

namespace fs = std::filesystem;

fs::path TempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("vornek-modes-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// `vornek` started with an argument list (no shell), its output kept in a file.
struct GameRun {
    pid_t pid = -1;
    fs::path output;
    int exitCode = -1;
    std::string out;

    void Start(std::vector<std::string> args, const fs::path& log) {
        output = log;
        args.insert(args.begin(), std::string(VORNEK_BINARY_DIR) + "/vornek");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    void Wait() {
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        out = Slurp(output);
    }
};

/// The names of the trace's events in order, with the "where" of each touchdown appended.
std::vector<std::string> Story(const fs::path& trace, const std::vector<std::string>& wanted) {
    std::vector<std::string> story;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);)
        for (const std::string& w : wanted)
            if (line.find("\"event\":\"" + w + "\"") != std::string::npos) {
                std::string item = w;
                if (auto at = line.find("\"where\":\""); at != std::string::npos)
                    item += ":" + line.substr(at + 9, line.find('"', at + 9) - at - 9);
                story.push_back(item);
            }
    return story;
}

TEST(ModeMissions, TheBotWinsTheSkydiveTheSwimAndTheSwimKitRaidThroughTheControls) {
    fs::path dir = TempDir("wins");
    struct Case { int mission; std::vector<std::string> story; };
    const std::vector<std::string> wanted{"skydive_jump", "parachute_opened", "touchdown", "handover", "swim_started",
                                          "metal_touched", "swim_exit", "mission_complete", "mission_failed"};
    std::vector<Case> cases{
        {5, {"skydive_jump", "parachute_opened", "touchdown:target", "mission_complete", "handover"}},
        {11, {"swim_started", "swim_exit", "mission_complete"}},
        {8, {"swim_exit", "mission_complete"}}};  // the last kill reveals the kit, the kit ends the raid
    std::vector<GameRun> runs(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string m = std::to_string(cases[i].mission);
        runs[i].Start({"--headless", "--scene", "Gameplay1", "--mission", m, "--bot", "--data-dir", (dir / ("save" + m)).string(),
                       "--trace", (dir / ("m" + m + ".jsonl")).string()},
                      dir / ("m" + m + ".log"));
    }
    for (GameRun& r : runs) r.Wait();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string m = std::to_string(cases[i].mission);
        SCOPED_TRACE("mission " + m);
        EXPECT_EQ(runs[i].exitCode, 0) << runs[i].out;
        EXPECT_NE(runs[i].out.find("bot summary: result=won mission=" + m), std::string::npos) << runs[i].out;
        EXPECT_EQ(Story(dir / ("m" + m + ".jsonl"), wanted), cases[i].story);
        EXPECT_EQ(runs[i].out.find("[error]"), std::string::npos) << runs[i].out;
    }
}

}  // namespace
}  // namespace vk::test
