// The vornek executable as a player or CI meets it: the splash-to-menu run with its trace,
// `vornek check` on good and broken content, and `vornek prefs` on healthy and damaged saves.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/store/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// The child's exit code and all it printed. `exitCode` is -1 when the child did not start or was
// ended by a signal, so a test that expects 1 or 2 also fails on a crash. `out` mixes stdout and
// stderr, because ChildProcess sends both to one pipe unless told otherwise.
struct RunResult {
    int exitCode = -1;
    std::string out;
};

/// `vornek args...`, `args` split at spaces (no shell: every other byte passes as it is).
std::vector<std::string> VornekArgv(const std::string& args) {
    std::vector<std::string> argv{std::string(VORNEK_BINARY_DIR) + "/vornek"};
    std::size_t start = 0;
    // The last piece has no space after it, so `end` becomes the full length and `start` then
    // steps past it, which ends the loop. For "check --assets /a" (17 characters) `end` is 5, 14
    // and 17, and `start` ends at 18. Empty pieces from doubled or leading spaces are dropped. A
    // path with a space in it would be split in two, so the folders passed here must have none.
    for (std::size_t end; start <= args.size(); start = end + 1) {
        end = args.find(' ', start);
        if (end == std::string::npos) end = args.size();
        if (end > start) argv.push_back(args.substr(start, end - start));
    }
    return argv;
}

/// Runs vornek with `args` (see VornekArgv) to its end.
RunResult Vornek(const std::string& args) {
    vk::test::ChildProcess child(VornekArgv(args));
    // Wait has to come before ExitCode and Output: it drains the pipe to its end and then reaps
    // the child. Until then the exit code reads -1 and the output is incomplete.
    child.Wait();
    return {child.ExitCode(), child.Output()};
}

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, not an error, so a missing trace shows up as
// a failed search in the caller.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(App, HeadlessRunShowsSplashThenMainMenuInTheTrace) {
    vk::test::TempDir dirFolder("app-trace");
    const fs::path dir = dirFolder.path();
    RunResult r = Vornek("--headless --seconds 3 --data-dir " + (dir / "save").string() + " --trace " + (dir / "t.jsonl").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string trace = Slurp(dir / "t.jsonl");
    auto splash = trace.find(R"("event":"scene_loaded","scene":"Splash")");
    auto menu = trace.find(R"("event":"scene_loaded","scene":"Main Menu")");
    // Both positions must be real before they are compared: `npos` is the largest value, so a
    // missing menu line would otherwise pass the order check below.
    ASSERT_NE(splash, std::string::npos) << trace;
    ASSERT_NE(menu, std::string::npos) << trace;
    EXPECT_LT(splash, menu);
    // Every line is one JSON object with the frame and game time first.
    std::istringstream lines(trace);
    // `rfind` with position 0 can match just at the start of the line, which makes this a
    // starts-with test. A blank line inside the trace gives `npos` and fails as well.
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind(R"({"frame":)", 0), 0u) << line;
    // The test never makes the "save" folder, so the run has to create the folder as well as the
    // database in it.
    EXPECT_TRUE(fs::exists(dir / "save" / "progress.db"));
}

TEST(App, CheckPassesCleanContentAndFailsOnBrokenContent) {
    // The game's own content is checked by the content.check test; here, the two verdicts.
    vk::test::TempDir cleanFolder("app-cleanassets");
    const fs::path clean = cleanFolder.path();
    Write(clean / "build.json", R"({"scenes": ["One"]})");
    Write(clean / "scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "SplashScreen"}]}]})");
    RunResult good = Vornek("check --assets " + clean.string());
    EXPECT_EQ(good.exitCode, 0) << good.out;
    // The comma and space in front of the number matter: without them "0 problems" would also
    // match "10 problems".
    EXPECT_NE(good.out.find(", 0 problems"), std::string::npos) << good.out;

    vk::test::TempDir assetsFolder("app-badassets");
    const fs::path assets = assetsFolder.path();
    // The broken content holds four separate mistakes: a listed scene with no file, an unknown
    // component in a scene, an unknown field in a prefab and an unknown component in a level. The
    // final count of 4 shows that one mistake does not hide the others and that none is reported
    // twice, so a new mistake added here must raise that number.
    Write(assets / "build.json", R"({"scenes": ["One", "Gone"]})");
    Write(assets / "scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}]}]})");
    Write(assets / "prefabs/p.json", R"({"name": "P", "components": [{"type": "SplashScreen", "speed": 3}]})");
    // A level file no scene places is still checked on its own.
    Write(assets / "levels/yard.json", R"({"name": "Yard", "children": [{"name": "Gate", "components": [{"type": "Gate"}]}]})");
    RunResult bad = Vornek("check --assets " + assets.string());
    EXPECT_EQ(bad.exitCode, 1) << bad.out;
    EXPECT_NE(bad.out.find("SCENE: One: /A: unknown component type \"NoSuchType\""), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("build.json lists \"Gone\""), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("/P: unknown field \"speed\" on SplashScreen"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("/Yard/Gate: unknown component type \"Gate\""), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find(", 4 problems"), std::string::npos) << bad.out;
}

TEST(App, PrefsListsAndReadsASave) {
    vk::test::TempDir dirFolder("app-prefs");
    const fs::path dir = dirFolder.path();
    // This short run is there to create a save, so the next command fails because of the missing
    // key and not because of a missing database.
    ASSERT_EQ(Vornek("--headless --frames 2 --data-dir " + dir.string()).exitCode, 0);
    RunResult missing = Vornek("prefs get NoSuchKey --data-dir " + dir.string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.out.find("no saved key"), std::string::npos) << missing.out;
    RunResult none = Vornek("prefs --data-dir " + (dir / "nowhere").string());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.out.find("no save in"), std::string::npos) << none.out;
}

TEST(App, PrefsListsAPopulatedSaveWithTypesAndValues) {
    vk::test::TempDir dir("app-prefs-list");
    // The save is filled from the test process through the same store the game uses, then closed
    // before the child starts, so that the child finds a complete file which nobody else holds
    // open.
    ASSERT_TRUE(vk::SaveStore::Open(dir.path()));
    vk::SaveStore::Transaction t;
    t.SetInt("TotalCash", 2147483647);
    t.SetInt("a lower-case key", -3);
    t.SetFloat("MusicVolume", 0.25f);
    t.SetString("Name", "tab\tand spaces");
    ASSERT_TRUE(t.Commit());
    vk::SaveStore::Close();

    RunResult all = Vornek("prefs --data-dir " + dir.path().string());
    EXPECT_EQ(all.exitCode, 0) << all.out;
    // The whole text is compared, so order and separators count. The keys come out in byte order,
    // with capitals before lower case, and not in the order they were set. The tab inside the
    // value of "Name" is printed as it is, and 0.25 has an exact binary form, so no rounding
    // shows.
    EXPECT_EQ(all.out,
              "MusicVolume\tfloat\t0.25\n"
              "Name\tstring\ttab\tand spaces\n"
              "TotalCash\tint\t2147483647\n"
              "a lower-case key\tint\t-3\n");
    RunResult one = Vornek("prefs get TotalCash --data-dir " + dir.path().string());
    EXPECT_EQ(one.exitCode, 0) << one.out;
    EXPECT_EQ(one.out, "2147483647\n");
}

TEST(App, PrefsReportsADamagedSaveAndLeavesItAsItIs) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string foreign;  // a database of another program, made with the store's own file layer
    {
        vk::test::TempDir other("app-prefs-foreign");
        ASSERT_TRUE(vk::SaveStore::Open(other.path()));
        vk::SaveStore::Close();
        // Read after Close, when the file is complete on its own. Changing a single byte leaves a
        // database that is well formed in every other way, so this case can be refused just for
        // its application id and not for a broken format.
        foreign = Slurp(other / "progress.db");
        foreign[68] = 'X';  // another program's application id
    }
    // Three different ways to be unusable: bytes that are no database at all, a file of zero
    // length, and a sound database with a foreign id. The empty one needs its own case because
    // SQLite itself accepts an empty file as a new database.
    const Case cases[] = {{"not a database", std::string(8192, 'x')}, {"empty", ""}, {"another program's", foreign}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vk::test::TempDir dir("app-prefs-damaged");
        Write(dir / "progress.db", c.bytes);
        RunResult r = Vornek("prefs --data-dir " + dir.path().string());
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find("progress.db is damaged: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("the game will move it aside when it starts"), std::string::npos) << r.out;
        // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data,
        // which EXPECT_EQ would do.
        EXPECT_TRUE(Slurp(dir / "progress.db") == c.bytes);
        // Counts the entries of the folder. One entry means the database alone; a log file beside
        // it or a copy moved aside would make it two.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << "prefs made or moved a file";
    }
}

TEST(App, BadArgumentsExitBeforeAnythingRuns) {
    vk::test::TempDir dir("app-args");
    // Starts with a space because it is appended directly to each case's arguments.
    const std::string save = " --headless --data-dir " + dir.path().string();
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--frames -1", "not in range 0"},
        {"--seconds nan", "must be a number of seconds"},
        {"--seconds inf", "must be a number of seconds"},
        {"--seconds -1", "must be a number of seconds"},
        {"--seconds 1e300", "must be a number of seconds"},
        {"--frames 30 --mission 0", "not in range 1 to 20"},
        {"--frames 30 --mission -1", "not in range 1 to 20"},
        {"--frames 30 --mission 999", "not in range 1 to 20"},
        {"--frames 3 --window 640", "must be WIDTHxHEIGHT"},
        {"--frames 3 --window 100x100", "at least 320x240"},
        {"--frames 3 --window 640x360x2", "must be WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        RunResult r = Vornek(c.args + save);
        // Any non-zero code passes here, even the -1 of a crash, so the message check on the next
        // line is what proves that the argument was refused on purpose. The missing "SCENE:
        // loaded" line then shows that the refusal came before a scene was loaded.
        EXPECT_NE(r.exitCode, 0) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find("SCENE: loaded"), std::string::npos) << c.args << " ran anyway";
    }
}

TEST(App, ATraceThatCannotBeWrittenOrTextThatIsNotUtf8IsHandled) {
    vk::test::TempDir dir("app-trace-bad");
    const std::string save = " --headless --data-dir " + dir.path().string();
    // On Linux /dev/full can be opened but fails each write with "no space left", so this reaches
    // the failure of writing the trace and not that of opening it.
    RunResult full = Vornek("--frames 5 --trace /dev/full" + save);
    EXPECT_EQ(full.exitCode, 2) << full.out;
    EXPECT_NE(full.out.find("could not write the trace file /dev/full"), std::string::npos) << full.out;

    // The byte 0xff cannot occur in valid UTF-8. It goes to the child unchanged, since there is no
    // shell, and comes back in the error message, which the trace has to store as JSON text.
    RunResult odd = Vornek("--frames 5 --scene \xff --trace " + (dir / "t.jsonl").string() + save);
    EXPECT_EQ(odd.exitCode, 2) << odd.out;  // no such scene: a clear error, not an abort
    const std::string trace = Slurp(dir / "t.jsonl");
    // The bad byte must appear as the replacement character U+FFFD, which is EF BF BD in UTF-8.
    // The quotes around it carry a backslash because the message sits inside a JSON string.
    EXPECT_NE(trace.find("no scene named \\\"\xef\xbf\xbd\\\""), std::string::npos) << trace;
}

TEST(App, CheckFailsWhatTheGameCannotStartOrLoad) {
    const std::string scene = R"({"objects": [{"name": "A"}]})";
    std::string deep;
    // Each round opens an object and a list, and the second loop closes them in reverse, giving
    // valid JSON that is simply 10000 objects deep. A reader that recursed without a limit could
    // run out of stack, and that crash would show as exit code -1 instead of the expected 1.
    for (int i = 0; i < 10000; ++i) deep += R"({"name": "A", "children": [)";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // relative path, text ("" = absent)
        const char* says;
    };
    const std::string good = R"({"scenes": ["One"]})";
    // The number cases step through different limits. 1e999 does not fit a double, so parsing
    // itself fails; 1e39 fits a double but not a float, whose largest value is about 3.4e38; 1e10
    // is past the 32-bit maximum of 2147483647; 1000000000 fits an int but exceeds the field's own
    // maximum of 200. The binary build.json passes its length explicitly because its first byte is
    // zero, which would otherwise end the string at once.
    const Case cases[] = {
        {"no build.json", {{"scenes/One.json", scene}}, "build.json: cannot be read"},
        {"empty build.json", {{"build.json", " "}, {"scenes/One.json", scene}}, "build.json: cannot be read"},
        {"truncated build.json", {{"build.json", R"({"scenes": ["On)"}, {"scenes/One.json", scene}}, "build.json: cannot be read"},
        {"binary build.json", {{"build.json", std::string("\x00\xff\x10", 3)}, {"scenes/One.json", scene}}, "build.json: cannot be read"},
        {"scenes a string", {{"build.json", R"({"scenes": "One"})"}, {"scenes/One.json", scene}}, "needs \"scenes\""},
        {"scenes empty", {{"build.json", R"({"scenes": []})"}}, "\"scenes\" is empty"},
        {"broken project.json", {{"build.json", good}, {"project.json", "{"}, {"scenes/One.json", scene}}, "project.json: cannot be read"},
        {"number beyond double range", {{"build.json", good}, {"scenes/One.json", R"({"objects": [{"name": "A", "transform": {"position": [1e999, 0, 0]}}]})"}}, "number overflow"},
        {"position beyond float range", {{"build.json", good}, {"scenes/One.json", R"({"objects": [{"name": "A", "transform": {"position": [1e39, 0, 0]}}]})"}}, "within float range"},
        {"int beyond 32 bits", {{"build.json", good}, {"scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "AircraftCR", "totalForce": 1e10}]}]})"}}, "a whole number from"},
        {"float beyond float range", {{"build.json", good}, {"scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "AircraftCR", "aircraftSpeed": 1e39}]}]})"}}, "within float range"},
        {"count field past its maximum", {{"build.json", good}, {"scenes/One.json", R"({"objects": [{"name": "Jet", "id": "jet", "active": false}, {"name": "Raid", "components": [{"type": "AircraftCR", "aircrafts": ["#jet"], "totalForce": 1000000000}]}]})"}}, "is more than 200"},
        {"children 10000 deep", {{"build.json", good}, {"scenes/One.json", R"({"objects": [)" + deep + "]}"}}, "nested deeper than"},
        {"lists 30000 deep", {{"build.json", good}, {"scenes/One.json", std::string(30000, '[') + std::string(30000, ']')}}, "nested deeper than"},
        {"animator layer not an object", {{"build.json", good}, {"scenes/One.json", scene}, {"animators/a.json", R"({"layers": [1]})"}}, "a layer must be an object"},
        {"animator layer without states", {{"build.json", good}, {"scenes/One.json", scene}, {"animators/a.json", R"({"layers": [{}]})"}}, "needs at least one state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so files of an earlier case cannot affect the verdict on
        // this one.
        vk::test::TempDir assets("app-check-bad");
        for (auto& [file, text] : c.files) Write(assets / file, text);
        RunResult r = Vornek("check --assets " + assets.path().string());
        // The output is cut to 2000 characters in the failure message, because some cases feed in
        // very large input that an error could echo.
        EXPECT_EQ(r.exitCode, 1) << r.out.substr(0, 2000);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out.substr(0, 2000);
    }

    RunResult none = Vornek("check --assets /nonexistent");
    EXPECT_EQ(none.exitCode, 1) << none.out;
    EXPECT_NE(none.out.find("does not exist"), std::string::npos) << none.out;

    vk::test::TempDir loop("app-check-loop");
    Write(loop / "build.json", good);
    Write(loop / "scenes/One.json", scene);
    // The link's target is relative to its own folder, so it points at itself and opening it
    // fails. build.json does not list this scene, so the report also shows that the check looks at
    // scene files nobody lists.
    fs::create_symlink("loop.json", loop / "scenes/loop.json");
    RunResult looped = Vornek("check --assets " + loop.path().string());
    EXPECT_EQ(looped.exitCode, 1) << looped.out;
    EXPECT_NE(looped.out.find("loop.json: cannot be read"), std::string::npos) << looped.out;
}

TEST(App, CheckReportsValuesThatCannotWorkWithTheirObjectPaths) {
    vk::test::TempDir assets("app-check-limits");
    Write(assets / "build.json", R"({"scenes": ["One"]})");
    // One object per rule, each with its own name, so a message can be tied to the object that
    // caused it. "Waves" is inactive and must be reported all the same. "Platform" is the
    // counterexample: its mass of 0 is allowed because the body is kinematic, while the mass of -1
    // on "Crate" is not.
    Write(assets / "scenes/One.json", R"({"objects": [
        {"name": "Label", "components": [{"type": "Text", "fontSize": 0}]},
        {"name": "Volume", "components": [{"type": "Slider", "minValue": 2, "maxValue": 1}]},
        {"name": "Crate", "components": [{"type": "Rigidbody", "mass": -1}, {"type": "BoxCollider", "size": [1, 0, 1]}]},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": 0}]},
        {"name": "Pill", "components": [{"type": "CapsuleCollider", "height": -2}]},
        {"name": "Walker", "components": [{"type": "NavAgent", "radius": 0}]},
        {"name": "Fader", "components": [{"type": "ScreenFader", "fadeSpeed": 0}]},
        {"name": "Waves", "active": false, "components": [{"type": "WavesManager"}]},
        {"name": "Plate", "transform": {"scale": [1, 1, 0]}},
        {"name": "Platform", "components": [{"type": "Rigidbody", "mass": 0, "kinematic": true}]}
    ]})");
    RunResult r = Vornek("check --assets " + assets.path().string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    const char* expected[] = {
        "/Label: bad value for Text.fontSize: got 0, expected a value above 0",
        "/Volume: bad value for Slider.minValue: got 2, expected at most maxValue (1)",
        "/Crate: bad value for Rigidbody.mass: got -1, expected a value above 0 while kinematic is false; set it above 0 or set kinematic to true",
        "/Crate: bad value for BoxCollider.size: got [1,0,1], expected every coordinate above 0",
        "/Ball: bad value for SphereCollider.radius: got 0",
        "/Pill: bad value for CapsuleCollider.height: got -2",
        "/Walker: bad value for NavAgent.radius: got 0",
        "/Fader: bad value for ScreenFader.fadeSpeed: got 0",
        "/Waves: bad value for WavesManager.wavesPoints: got [], expected at least one entry; add at least one",
        "/Plate: bad value for transform.scale: got [1,1,0], expected no coordinate 0",
    };
    for (const char* line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("/Platform:"), std::string::npos) << "a kinematic body needs no mass\n" << r.out;
}

TEST(App, UnknownSceneIsAClearError) {
    vk::test::TempDir dirFolder("app-noscene");
    const fs::path dir = dirFolder.path();
    RunResult r = Vornek("--headless --frames 1 --scene Atlantis --data-dir " + dir.string());
    // A run that cannot go on exits with 2, while `check` and `prefs` report their findings with
    // 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("no scene named \"Atlantis\""), std::string::npos) << r.out;
}

// Wall-clock figures (load and build times) are the one thing two runs may differ in.
std::string WithoutWallClock(const std::string& text) {
    // Matches a whole or decimal number followed by " ms", so "12.5 ms" becomes "N ms". Other
    // numbers stay as they are and still take part in the comparison. The pattern is static so
    // that it is built once.
    static const std::regex ms(R"([0-9]+(\.[0-9]+)? ms)");
    return std::regex_replace(text, ms, "N ms");
}

TEST(App, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
    vk::test::TempDir folder("app-seed");
    const fs::path dir = folder.path();
    // Each run gets its own data folder and trace file; with a shared folder the second run would
    // start from the progress the first one saved. The names differ even between the two runs that
    // must match, so the equality holds just as long as neither the output nor the trace mentions
    // these paths.
    auto run = [&](const std::string& name, int seed) {
        RunResult r = Vornek("--headless --scene Gameplay1 --mission 1 --bot --seconds 15 --seed " + std::to_string(seed) +
                             " --data-dir " + (dir / name).string() + " --trace " + (dir / (name + ".jsonl")).string());
        EXPECT_EQ(r.exitCode, 0) << r.out;
        return WithoutWallClock(r.out + Slurp(dir / (name + ".jsonl")));
    };
    std::string first = run("a", 7), again = run("b", 7), other = run("c", 8);
    // Guards the comparison itself: two runs that ended before any fight could match without
    // having used much randomness.
    EXPECT_NE(first.find("enemy down"), std::string::npos) << "the run got as far as a fight:\n" << first;
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other) << "the seed reaches the game's random numbers";
}

TEST(App, ScreenshotWritesAPictureOfTheAskedFrameAndExits) {
    vk::test::TempDir folder("app-shot");
    const fs::path png = folder.path() / "shot.png";
    // The software GL driver leaves allocations that LeakSanitizer reports from an unknown
    // module once the driver is unloaded at exit; they are not ours, so leaks are not looked
    // for in this one child (the in-process render tests keep the driver's suppressions).
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Copied before `setenv`, which may invalidate the pointer `getenv` returned. From there on
    // `asan` serves just to tell a variable that was unset from one that was set but empty.
    const std::string savedAsan = asan ? asan : "";
    setenv("ASAN_OPTIONS", (savedAsan + (savedAsan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    RunResult r = Vornek("--headless --scene Gameplay1 --mission 1 --screenshot " + png.string() +
                         " --screenshot-frame 12 --data-dir " + (folder.path() / "save").string());
    // The variable is put back before the first ASSERT, which would leave the test at once and let
    // the changed setting reach later tests.
    if (asan) setenv("ASAN_OPTIONS", savedAsan.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("stopped after 12 frames"), std::string::npos) << r.out;
    std::string bytes = Slurp(png);
    // Protects the reads below: the height takes up bytes 20 to 23, so the file needs at least 24
    // bytes.
    ASSERT_GT(bytes.size(), 24u) << "no picture at " << png;
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Reads four bytes with the highest first, as PNG stores numbers. The height 720 is 00 00 02
    // D0, which gives 2 * 256 + 208. Going through `uint8_t` is needed because `char` may be
    // signed: D0 would then become -48 and spoil the upper bits.
    auto be32 = [&](std::size_t at) {
        return (unsigned(std::uint8_t(bytes[at])) << 24) | (unsigned(std::uint8_t(bytes[at + 1])) << 16) |
               (unsigned(std::uint8_t(bytes[at + 2])) << 8) | unsigned(std::uint8_t(bytes[at + 3]));
    };
    // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk name come first, so the
    // width starts at byte 16 and the height at byte 20.
    EXPECT_EQ(be32(16), 1280u);  // IHDR width and height
    EXPECT_EQ(be32(20), 720u);
    EXPECT_GT(bytes.size(), 20000u) << "a rendered scene compresses far worse than a blank picture";
}


/// While alive, children are not checked for leaks: the software GL driver leaves allocations
/// that LeakSanitizer reports from an unknown module once the driver is unloaded at exit.
struct WithoutLeakChecks {
    std::string saved;
    // Tells an unset variable from an empty one, so the destructor can restore either state
    // exactly.
    bool had = false;
    // Changes the environment of the test process itself, which ChildProcess hands on when it
    // spawns. The object must therefore be created before the child starts. Existing options are
    // kept, joined by a colon: "a=1" becomes "a=1:detect_leaks=0".
    WithoutLeakChecks() {
        const char* asan = std::getenv("ASAN_OPTIONS");
        had = asan != nullptr;
        saved = asan ? asan : "";
        setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    }
    ~WithoutLeakChecks() {
        if (had) setenv("ASAN_OPTIONS", saved.c_str(), 1);
        else unsetenv("ASAN_OPTIONS");
    }
};

/// Runs vornek with every file it writes limited to `maxBytes`: a disk that fills up, without
/// a small file system to mount. A write past the limit fails ("File too large") instead of
/// killing the child, since an ignored SIGXFSZ stays ignored across exec.
RunResult VornekWithFilesUpTo(rlim_t maxBytes, const std::string& args) {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Lowers just the soft limit and keeps the hard one, since an unprivileged process could not
    // raise a lowered hard limit again afterwards.
    const rlimit small{maxBytes, old.rlim_max};
    // Ignored before the limit is set and restored after it is lifted, so at no point can the test
    // process itself be killed by the signal.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    vk::test::ChildProcess child(VornekArgv(args));  // started under the limit, which it keeps
    // The child has its own copy of the limit by now, so lifting it here frees the test process
    // alone. The child's output is not cut short either, because it travels through a pipe and the
    // limit applies to files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    child.Wait();
    return {child.ExitCode(), child.Output()};
}

TEST(App, AScreenshotThatCannotBeWrittenFailsClearlyAndLosesNothing) {
    WithoutLeakChecks noLeakChecks;
    vk::test::TempDir folder("app-shot-bad");
    Write(folder / "a-file", "not a folder");
    Write(folder / "a-folder/kept.txt", "kept");
    Write(folder / "old.png", "the last picture");
    // A save from before the run, which a failed screenshot must not touch either.
    const fs::path save = folder / "save";
    vk::SaveStore::Open(save);
    vk::SaveStore::SetInt("TotalCash", 4321);
    vk::SaveStore::Close();

    struct Case {
        const char* name;
        fs::path target;
        rlim_t maxFileBytes;  // 0: no limit
    };
    // The first target lies below a regular file, so no file can be created there; the second is
    // an existing folder with something in it; the third is a valid target holding an older
    // picture, where the failure comes partway through writing.
    const Case cases[] = {
        {"the folder is a file", folder / "a-file/shot.png", 0},
        {"the target is a folder", folder / "a-folder", 0},
        // 64 KB holds the save's few writes, never a 1280x720 rendered frame (over 100 KB).
        {"the disk fills up while writing", folder / "old.png", 64 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string args = "--headless --scene Gameplay1 --mission 1 --screenshot-frame 3 --data-dir " + save.string() +
                                 " --screenshot " + c.target.string();
        RunResult r = c.maxFileBytes ? VornekWithFilesUpTo(c.maxFileBytes, args) : Vornek(args);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.out.find("RENDER: cannot write screenshot '" + c.target.string() + "'"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("vornek: no screenshot was written to " + c.target.string()), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(c.target.string() + ".part")) << "a half-written picture stayed behind";
    }
    EXPECT_EQ(Slurp(folder / "a-file"), "not a folder");
    EXPECT_EQ(Slurp(folder / "a-folder/kept.txt"), "kept");
    EXPECT_EQ(Slurp(folder / "old.png"), "the last picture") << "the old picture was lost or torn";
    // All three failed runs used this same save folder, so the value has to survive each of them.
    vk::SaveStore::Open(save);
    EXPECT_EQ(vk::SaveStore::GetInt("TotalCash", 0), 4321);
    vk::SaveStore::Close();
}

TEST(App, EveryWayOutOfARunClosesTheSave) {
    // A closed save has folded its write-ahead log into the file and removed it and the
    // shared-memory file; a save left open keeps both beside it. The menu's exit button and a
    // closed window end the run through the same request to quit as the bot's win.
    vk::test::TempDir folder("app-close");
    struct Case {
        const char* name;  // also the save's folder
        std::string args;
        int exitCode;
    };
    // Covers three endings: the frame count runs out, the game asks to quit, and the start fails
    // with an error. The bot case has no frame or time limit, so it depends on the bot winning to
    // end at all. Even the failed start must leave a closed database behind.
    const Case cases[] = {
        {"frames-over", "--headless --frames 30", 0},
        {"bot-won-and-quit", "--headless --scene Gameplay1 --mission 1 --bot", 0},
        {"error-exit", "--headless --scene Atlantis", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path save = folder / c.name;
        RunResult r = Vornek(c.args + " --data-dir " + save.string());
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
        EXPECT_TRUE(fs::exists(save / "progress.db"));
        EXPECT_FALSE(fs::exists(save / "progress.db-wal")) << "the save was left open";
        EXPECT_FALSE(fs::exists(save / "progress.db-shm")) << "the save was left open";
    }
    // Opened after the loop has looked for the side files, because an open save has them beside it
    // and would upset those checks.
    vk::SaveStore::Open(folder / "bot-won-and-quit");
    EXPECT_EQ(vk::SaveStore::GetInt("LevelsCleared", 0), 1) << "the win is in the closed file";
    vk::SaveStore::Close();
}

}  // namespace

TEST(App, CheckReportsAStaleNavigationBakeUntilBakeStoresIt) {
    vk::test::TempDir folder("app-navbake");
    const fs::path assets = folder.path();
    Write(assets / "build.json", R"({"scenes": ["Deck"]})");
    // Writes a scene whose one object is a square plane as navigation source; 30 gives "size":
    // [30, 0, 30]. Calling it again replaces the scene file but leaves a stored bake alone.
    auto writeDeck = [&](int size) {
        Write(assets / "scenes/Deck.json", R"({"objects": [{"name": "Ground", "components": [{"type": "NavMeshSource",
              "shape": "Plane", "size": [)" + std::to_string(size) + ", 0, " + std::to_string(size) + "]}]}]}");
    };
    writeDeck(30);
    RunResult stale = Vornek("check --assets " + assets.string());
    EXPECT_EQ(stale.exitCode, 1) << stale.out;
    EXPECT_NE(stale.out.find("scenes/Deck.navbake has no mesh for the scene"), std::string::npos) << stale.out;
    EXPECT_NE(stale.out.find("run `vornek bake`"), std::string::npos) << stale.out;

    RunResult bake = Vornek("bake --assets " + assets.string());
    EXPECT_EQ(bake.exitCode, 0) << bake.out;
    EXPECT_TRUE(fs::exists(assets / "scenes/Deck.navbake"));
    // Nothing but the bake has changed since the first check, so passing now also shows that the
    // missing mesh was the sole problem then.
    RunResult fresh = Vornek("check --assets " + assets.string());
    EXPECT_EQ(fresh.exitCode, 0) << fresh.out;

    // The bake file still exists but was made for a size of 30, so the check must compare it with
    // the scene and not merely look for the file.
    writeDeck(32);
    EXPECT_EQ(Vornek("check --assets " + assets.string()).exitCode, 1) << "a changed level makes the bake stale";
}
