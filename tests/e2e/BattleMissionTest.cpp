// Whole battles headless: the bot plays missions 1 to 4 from a fresh store with the real
// executable and wins each (its summary, payout and saved progress agree); with 4 hit
// points and no rewarded video it loses and says so in its exit code; at the default skill
// it is hurt in every encounter and meets mission 4's rocket soldiers, ducking from
// their rockets, most of which its cover takes; in a duel with a rocket soldier it ducks from
// every rocket aimed at it in its cover and none meets it; and a player who never fires is
// worn down by the flanking soldier until the failure pop-up shows.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "core/GameController.h"
#include "core/Globals.h"
#include "core/LevelHandler.h"
#include "core/SavedKeys.h"
#include "core/UIController.h"
#include "enemies/AIController.h"
#include "platform/kit/FPSPlayer.h"
#include "platform/store/SaveStore.h"
#include "player/InputControl.h"


#include "ChildProcess.h"
#include "TempDir.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// A child vornek run: started with an argument list (no shell), its output kept in a file.
struct ChildRun {
    std::unique_ptr<ChildProcess> child;
    int exitCode = -1;
    std::string out;

    void Start(const std::vector<std::string>& args, const fs::path& log) {
        std::vector<std::string> all{std::string(VORNEK_BINARY_DIR) + "/vornek"};
        all.insert(all.end(), args.begin(), args.end());
        child = std::make_unique<ChildProcess>(all, true, log);
    }
    void Wait() {
        child->Wait();
        exitCode = child->ExitCode();
        out = child->Output();
    }
};

/// The game's content copied into a temporary folder, for a test to change a field or two.
struct ContentCopy {
    explicit ContentCopy(const std::string& name) : folder(name), dir(folder.path()), assets(dir / "assets") {
        fs::copy(VORNEK_ASSETS_DIR, assets, fs::copy_options::recursive);
    }
    /// Replaces the first `from` in the copy's `file` (the first after `after`, when given) by `to`.
    void Patch(const std::string& file, const std::string& from, const std::string& to, const std::string& after = "") {
        const fs::path path = assets / file;
        std::string text = Slurp(path);
        const auto start = after.empty() ? 0 : text.find(after);
        const auto at = start == std::string::npos ? start : text.find(from, start);
        ASSERT_NE(at, std::string::npos) << file << ": " << from;
        text.replace(at, from.size(), to);
        std::ofstream(path) << text;
    }
    /// The bot plays mission 1 of the copy (seed 1) for `seconds` of game time, tracing into
    /// Trace(), its save in dir / "save".
    ChildRun PlayMissionOne(int seconds) const {
        ChildRun run;
        run.Start({"--headless", "--scene", "Gameplay1", "--mission", "1", "--bot", "--seed", "1", "--seconds",
                   std::to_string(seconds), "--assets", assets.string(), "--data-dir", (dir / "save").string(), "--trace",
                   (dir / "t.jsonl").string()},
                  dir / "run.log");
        run.Wait();
        return run;
    }
    std::string Trace() const { return Slurp(dir / "t.jsonl"); }
    vk::test::TempDir folder;
    fs::path dir, assets;
};

/// The numbers of the bot's summary line ("bot summary: result=won mission=1 ... cash=... ").
std::map<std::string, std::string> Summary(const std::string& out) {
    std::map<std::string, std::string> fields;
    auto at = out.find("bot summary:");
    if (at == std::string::npos) return fields;
    std::string line = out.substr(at, out.find('\n', at) - at);
    static const std::regex kv(R"((\w+)=([^\s]+))");
    for (std::sregex_iterator i(line.begin(), line.end(), kv), end; i != end; ++i) fields[(*i)[1]] = (*i)[2];
    return fields;
}

int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(Battle, TheBotWinsMissionsOneToFourFromAFreshStore) {
    vk::test::TempDir dirFolder("battle-wins");
    const fs::path dir = dirFolder.path();
    std::vector<ChildRun> runs(4);
    for (int m = 1; m <= 4; ++m)
        runs[std::size_t(m - 1)].Start({"--headless", "--scene", "Gameplay1", "--mission", std::to_string(m), "--bot",
                                        "--data-dir", (dir / ("save" + std::to_string(m))).string()},
                                       dir / ("m" + std::to_string(m) + ".log"));
    for (ChildRun& r : runs) r.Wait();
    for (int m = 1; m <= 4; ++m) {
        const ChildRun& r = runs[std::size_t(m - 1)];
        SCOPED_TRACE("mission " + std::to_string(m));
        ASSERT_EQ(r.exitCode, 0) << r.out;
        auto s = Summary(r.out);
        ASSERT_EQ(s["result"], "won") << r.out;
        EXPECT_EQ(s["mission"], std::to_string(m));
        EXPECT_EQ(s["stalls"], "0") << "every encounter ran to its end";
        const int kills = std::stoi(s["kills"]), heads = std::stoi(s["head_hits"]);
        EXPECT_GT(kills, 10);
        EXPECT_EQ(Count(r.out, "enemy down"), kills);
        // The pop-up pays kills × head hits × 50 cash and 5 gold a head hit.
        EXPECT_EQ(std::stoi(s["cash"]), kills * heads * 50);
        EXPECT_EQ(std::stoi(s["gold"]), heads * 5);
        EXPECT_GE(std::stoi(s["stars"]), 1);
        EXPECT_LE(std::stoi(s["stars"]), 3);
        // Every cover had its encounter: a helicopter first, then bombing runs after the ground waves.
        const int covers = Count(r.out, "begins: waves");
        EXPECT_GE(covers, 3);
        EXPECT_LE(covers, 5);
        EXPECT_EQ(Count(r.out, "helicopter inbound"), covers);
        EXPECT_GE(Count(r.out, "jet inbound"), covers);
        EXPECT_EQ(Count(r.out, "in cover "), covers + Count(r.out, "swings open")) << "and the covers at locked doors";
        EXPECT_EQ(Count(r.out, "moving on"), 0) << "each cover's wave manager moved the player on at its last kill";
        EXPECT_NE(r.out.find("mission complete"), std::string::npos);
        EXPECT_EQ(r.out.find("closing the tutorial") != std::string::npos, m == 2) << "only mission 2 shows the tutorial";
        EXPECT_EQ(r.out.find("Please insert Enemy"), std::string::npos);

        // The save: this mission cleared, the next one unlocked, the payout added to the starting purse.
        fs::path save = dir / ("save" + std::to_string(m));
        auto saved = [&](const std::string& key) {
            ChildRun p;
            p.Start({"prefs", "get", key, "--data-dir", save.string()}, dir / ("prefs" + std::to_string(m) + ".log"));
            p.Wait();
            return p.out.substr(0, p.out.find('\n'));
        };
        EXPECT_EQ(saved("LevelsCleared"), std::to_string(m));
        EXPECT_EQ(saved("UnlockedMission"), "2");
        EXPECT_EQ(saved("TotalCash"), std::to_string(100 + kills * heads * 50));
        EXPECT_EQ(saved("TotalGold"), std::to_string(10 + heads * 5));
    }
}

/// Game time of each trace line with `event` (and, with `field`, that field's number too).
std::vector<std::pair<double, double>> TraceTimes(const std::string& trace, const std::string& event,
                                                  const std::string& field = "") {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(trace);
    static const std::regex time(R"("time":([-0-9.e]+))");
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"event\":\"" + event + "\"") == std::string::npos) continue;
        std::smatch m, f;
        double value = 0;
        if (!field.empty() && std::regex_search(line, f, std::regex("\"" + field + "\":([-0-9.e]+)"))) value = std::stod(f[1]);
        if (std::regex_search(line, m, time)) out.push_back({std::stod(m[1]), value});
    }
    return out;
}

TEST(Battle, AtTheDefaultSkillTheBotWinsHurtAndAnIdlePlayerFallsWithinAMinute) {
    vk::test::TempDir dirFolder("battle-difficulty");
    const fs::path dir = dirFolder.path();
    struct Run { int mission; int seed; bool idle; };
    const Run plan[] = {{1, 1, false}, {1, 2, false}, {1, 3, false}, {4, 1, false}, {4, 2, false}, {4, 3, false},
                        {4, 1, true}};
    std::vector<ChildRun> runs(std::size(plan));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& p = plan[i];
        std::vector<std::string> args{"--headless", "--scene", "Gameplay1", "--mission", std::to_string(p.mission),
                                      "--seed", std::to_string(p.seed), "--data-dir", (dir / ("save" + std::to_string(i))).string(),
                                      "--trace", (dir / ("t" + std::to_string(i) + ".jsonl")).string()};
        if (p.idle) args.insert(args.end(), {"--seconds", "90"});
        else args.push_back("--bot");
        runs[i].Start(args, dir / ("run" + std::to_string(i) + ".log"));
    }
    for (ChildRun& r : runs) r.Wait();
    int rocketSoldiers = 0, rockets = 0, rocketHits = 0, ducks = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& p = plan[i];
        SCOPED_TRACE("mission " + std::to_string(p.mission) + " seed " + std::to_string(p.seed) + (p.idle ? " idle" : ""));
        const std::string trace = Slurp(dir / ("t" + std::to_string(i) + ".jsonl"));
        const auto hits = TraceTimes(trace, "player_damaged", "hit_points");
        const auto starts = TraceTimes(trace, "encounter_started");
        ASSERT_FALSE(starts.empty());
        if (p.idle) {
            auto fatal = std::find_if(hits.begin(), hits.end(), [](auto& h) { return h.second <= 0; });
            ASSERT_NE(fatal, hits.end()) << "the idle player falls";
            EXPECT_LE(fatal->first - starts.front().first, 60.0) << "within a minute of the first encounter";
            EXPECT_EQ(TraceTimes(trace, "mission_failed").size(), 1u);
            continue;
        }
        EXPECT_EQ(runs[i].exitCode, 0) << runs[i].out;
        EXPECT_EQ(Summary(runs[i].out)["result"], "won");
        EXPECT_FALSE(hits.empty()) << "the battle drew blood";
        int hurt = 0;  // encounters in which the player was hit
        for (std::size_t e = 0; e < starts.size(); ++e) {
            const double until = e + 1 < starts.size() ? starts[e + 1].first : 1e9;
            hurt += std::any_of(hits.begin(), hits.end(), [&](auto& h) { return h.first >= starts[e].first && h.first < until; });
        }
        EXPECT_EQ(hurt, int(starts.size())) << "the player is hit in every encounter";
        if (p.mission == 4) {
            for (auto at = trace.find(R"("name":"RocketSoldier)"); at != std::string::npos;
                 at = trace.find(R"("name":"RocketSoldier)", at + 1))
                ++rocketSoldiers;
            rockets += int(TraceTimes(trace, "rocket_fired").size());
            for (auto at = trace.find(R"("source":"EnemyRocket)"); at != std::string::npos;
                 at = trace.find(R"("source":"EnemyRocket)", at + 1))
                ++rocketHits;
            ducks += std::stoi(Summary(runs[i].out)["ducks"]);
        }
    }
    // Mission 4 has rocket soldiers; the bot mostly shoots them while they aim, and of the
    // rockets that leave, its ducking and its cover stop most.
    EXPECT_GT(rocketSoldiers, 0);
    if (rockets > 0) { EXPECT_LT(rocketHits * 2, rockets) << rocketHits << " of " << rockets << " rockets hit (" << ducks << " ducks)"; }
}

TEST(Battle, AFrailBotLivesOnlyWithTheFreeHealthVideo) {
    // The game's content with a player of 4 hit points: the bot asks for the free health at once.
    // The first mission: its whole fight costs less than the 100 hit points the video gives.
    vk::test::TempDir dirFolder("battle-frail");
    const fs::path dir = dirFolder.path();
    fs::path assets = dir / "assets";
    fs::copy(VORNEK_ASSETS_DIR, assets, fs::copy_options::recursive);
    fs::path scene = assets / "scenes" / "Gameplay1.json";
    std::string text = Slurp(scene);
    auto patch = [&](const std::string& from, const std::string& to) {
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    patch(R"("type": "FPSPlayer",)", R"("type": "FPSPlayer", "hitPoints": 4,)");
    std::ofstream(scene) << text;
    fs::path noVideo = dir / "novideo";
    fs::copy(assets, noVideo, fs::copy_options::recursive);
    patch(R"("type": "AdsManager")", R"("type": "AdsManager", "standInRewardedAvailable": false)");
    std::ofstream(noVideo / "scenes" / "Gameplay1.json") << text;

    struct Case { const char* what; fs::path assets; int exitCode; const char* result; const char* offerLine; };
    const Case cases[] = {
        {"with the video", assets, 0, "won", "the video is over: hit points 100"},
        {"without a video", noVideo, 1, "lost", "no video came; closing the offer"},
    };
    std::vector<ChildRun> runs(2);
    for (std::size_t i = 0; i < 2; ++i)
        runs[i].Start({"--headless", "--scene", "Gameplay1", "--mission", "1", "--bot", "--assets", cases[i].assets.string(),
                       "--data-dir", (dir / ("save" + std::to_string(i))).string()},
                      dir / ("run" + std::to_string(i) + ".log"));
    for (ChildRun& r : runs) r.Wait();
    for (std::size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const ChildRun& r = runs[i];
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.out;
        EXPECT_EQ(Summary(r.out)["result"], c.result) << c.what;
        EXPECT_EQ(Count(r.out, "taking the free-health offer"), 1) << c.what << ": the offer is there once a mission";
        EXPECT_NE(r.out.find(c.offerLine), std::string::npos) << c.what;
    }
    EXPECT_NE(runs[1].out.find("mission failed"), std::string::npos);
    EXPECT_NE(runs[1].out.find("GameFailed_Level_1"), std::string::npos);
}

TEST(Battle, TheBotDucksFromARocketAimedAtItInItsCoverAndItPassesOver) {
    // Mission 1's first fight made a duel: one commando by helicopter, then at once one rocket
    // soldier who cannot be killed (a head hit takes nothing, a body hit a trifle of its
    // million), so it aims again and again at the bot in its cover. The bot must see each
    // rocket coming, duck in time and let it pass over or strike the cover.
    ContentCopy content("battle-duck");
    const std::string level = "levels/level1_depot.json";
    content.Patch(level, "\"wavesEnemy\": [\n          2,\n          2\n         ],", "\"wavesEnemy\": [1, 1],");
    content.Patch(level, "\"rocketsInWave\": [\n          0,\n          0\n         ]", "\"rocketsInWave\": [0, 1]");
    content.Patch("prefabs/rocket_soldier.json", "\"rocketAimSeconds\": 0.9,",
                  "\"rocketAimSeconds\": 0.9, \"life\": {\"health\": 0, \"currentHealth\": 1000000},");
    const ChildRun run = content.PlayMissionOne(45);
    const std::string trace = content.Trace();
    const int rockets = int(TraceTimes(trace, "rocket_fired").size());
    ASSERT_GE(rockets, 2) << run.out;
    EXPECT_GE(Count(run.out, "rocket coming: ducking"), rockets - 1) << "it ducks from (nearly) every rocket";
    EXPECT_EQ(Count(trace, R"("source":"EnemyRocket)"), 0) << "and none meets it:\n" << run.out;
}

TEST(Battle, InACrossfireTheBotFightsTheShooterItTurnedToBeforeTheNextShotPullsItAway) {
    // Mission 1's first fight made a crossfire: two commandos who cannot die (a head hit takes
    // nothing), one sent to the spot ahead of the cover, one to the spot at its side, out of the
    // bot's look-around. Each hit from the one off screen turns the bot to it; once it has found
    // that one it must fight it, not swing back at the next hit from the other (swinging each
    // way in turn, it fought neither and lost night mission 7).
    ContentCopy content("battle-crossfire");
    const std::string level = "levels/level1_depot.json";
    content.Patch(level, "\"#l1e0s0/WavesPoint\",\n          \"#l1e0s1/WavesPoint\",\n          \"#l1e0s2/WavesPoint\",\n"
                         "          \"#l1e0s3/WavesPoint\",\n          \"#l1e0s4/WavesPoint\",\n          \"#l1e0s5/WavesPoint\"",
                  "\"#l1e0s1/WavesPoint\", \"#l1e0s2/WavesPoint\"");
    content.Patch(level, "\"wavesEnemy\": [\n          2,\n          2\n         ],", "\"wavesEnemy\": [2],");
    content.Patch("prefabs/commando.json", "\"health\": 100,\n    \"currentHealth\": 100,",
                  "\"health\": 0,\n    \"currentHealth\": 1000000,");
    const ChildRun run = content.PlayMissionOne(45);
    const std::string trace = content.Trace();
    const auto inPosition = TraceTimes(trace, "enemy_in_position");
    ASSERT_GE(inPosition.size(), 2u) << run.out;
    ASSERT_NE(trace.find(R"("spot":"Spot1")"), std::string::npos) << "one commando holds the side spot";
    int hitsInCrossfire = 0;
    for (const auto& [t, _] : TraceTimes(trace, "hud_hit_marker")) hitsInCrossfire += t > inPosition[1].first;
    // Swinging between the two it turned some fifteen times and landed about half the hits.
    EXPECT_LE(Count(run.out, "shot at from off screen: turning to look"), 4) << run.out;
    EXPECT_GE(hitsInCrossfire, 28) << run.out;
}

TEST(Battle, OutOfRoundsTheBotChangesToAnotherWeaponAndFightsOn) {
    // The rifle bought in the store is in hand with four rounds and none spare; the pistol is
    // still owned. Empty, the bot changes weapon with the HUD's button and wins with the pistol.
    ContentCopy content("battle-empty");
    const fs::path& dir = content.dir;
    const std::string rifle = "\"weaponName\": \"Ak47\"";
    content.Patch("scenes/Gameplay1.json", "\"bulletsLeft\": 30,", "\"bulletsLeft\": 4,", rifle);
    content.Patch("scenes/Gameplay1.json", "\"ammo\": 120,", "\"ammo\": 0,", rifle);
    ASSERT_TRUE(SaveStore::Open(dir / "save"));
    SaveStore::SetInt(SavedKeys::Guns(0), 5);  // the rifle's place in the player's weapon order
    SaveStore::SetInt(SavedKeys::CurrentGun, 5);
    SaveStore::Close();
    const ChildRun run = content.PlayMissionOne(200);
    EXPECT_NE(run.out.find("out of rounds: changing weapon"), std::string::npos) << run.out;
    EXPECT_EQ(Summary(run.out)["result"], "won") << run.out;
}

class IdlePlayer : public WorldTest {};

TEST_F(IdlePlayer, ASoldierLeftAloneKillsAnIdlePlayerAndTheMissionFails) {
    SaveStore::DeleteAll();
    Globals::currentLevelNumber = 1;
    std::vector<std::string> events;
    double firstEncounterAt = -1, deadAt = -1;
    world.SetTraceSink([&](const std::string& e, const Value& f) {
        events.push_back(e);
        if (e == "encounter_started" && firstEncounterAt < 0) firstEncounterAt = Time::timeAsDouble;
        if (e == "player_damaged" && f.find("hit_points")->asNumber() <= 0 && deadAt < 0) deadAt = Time::timeAsDouble;
    });
    ASSERT_NE(world.LoadSceneNow("Gameplay1"), nullptr);
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    for (int frame = 0; frame < 60 * 240 && !gc->missionEnded(); ++frame) StepFrames(1);
    ASSERT_TRUE(gc->missionEnded()) << "hit points left: " << gc->fpsPlayer->hitPoints;
    ASSERT_GE(firstEncounterAt, 0.0);
    ASSERT_GE(deadAt, 0.0) << "the fatal hit is in the trace";
    EXPECT_LE(deadAt - firstEncounterAt, 60.0) << "an idle player falls within a minute of the first encounter";
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_failed"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "mission_complete"), 0);
    EXPECT_FLOAT_EQ(gc->fpsPlayer->hitPoints, 0.f);
    EXPECT_EQ(gc->inputControl->currentPoint, 0) << "the player never left the first cover";
    EXPECT_EQ(gc->currentLevel->levelKilledEnemies, 0);
    int shooting = 0;
    for (auto* s : FindAll<Vornek::AIController>()) shooting += s->currentClip > 0 || s->currentAmmo > 0;
    EXPECT_GT(shooting, 0);
    StepFrames(2);
    EXPECT_TRUE(gc->uiController->missionFailPopup->activeInHierarchy());
    EXPECT_EQ(Time::timeScale, 0.f);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vk::test
