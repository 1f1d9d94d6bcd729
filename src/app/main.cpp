// vornek: plays the game (windowed or headless), checks the content, reads a save.
#include <cstdio>
#include <CLI/CLI.hpp>  // Required for: the command line

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/Bake.h"
#include "app/Options.h"

// Binds the options to fields of o or to locals, so a single parse fills them. Checks that span
// several options come after it, then a subcommand, if given, picks what runs; without one the
// game is played.
int main(int argc, char** argv) {
    using vk::app::Options;
    Options o;
    CLI::App cli{"Vornek Strike: a single-player 3D action shooter.", "vornek"};
    cli.set_version_flag("--version", "vornek 0.1.0");
    // Kept as text because the option is a word; it becomes a LogLevel after the parse.
    std::string logLevel = "info";
    cli.add_flag("--headless", o.headless, "Run without a window, at fixed 1/60 s frames as fast as possible");
    cli.add_option("--scene", o.scene, "Scene to start in (default: the first of assets/build.json)");
    // A limit that could never be reached (negative, NaN, infinite, past the frame counter)
    // would run forever: refused before anything starts.
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0, vk::app::kMaxFrames));
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of frames (headless: S x 60 frames)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // This judges the range only. strtod stops at the first character it can't read,
                // and CLI11's own conversion to double still has to accept the whole text.
                double s = std::strtod(text.c_str(), nullptr);
                // An empty return accepts the value; other text becomes the error message.
                // isfinite is needed because strtod also reads "nan" and "inf".
                if (std::isfinite(s) && s >= 0 && s <= vk::app::kMaxSeconds) return {};
                return "must be a number of seconds from 0 to " + std::to_string(int(vk::app::kMaxSeconds)) +
                       ", got " + text;
            },
            "SECONDS"));
    cli.add_option("--seed", o.seed, "Seed of the game's random numbers");
    cli.add_option("--data-dir", o.dataDir, "Folder of the save (default: $VORNEK_DATA_DIR or ~/.local/share/vornek-strike)");
    cli.add_option("--log-level", logLevel, "Lowest debug-log level printed: info or error")->check(CLI::IsMember({"info", "error"}));
    cli.add_option("--trace", o.trace, "Write notable events to FILE as JSON Lines");
    cli.add_option("--assets", o.assets, "Folder of the game's content (default: the game's own)");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of one frame (see --screenshot-frame) and exit");
    cli.add_option("--screenshot-frame", o.screenshotFrame, "Frame the screenshot shows (default 1)")
        ->check(CLI::Range(1, vk::app::kMaxFrames));
    cli.add_option("--screenshot-on", o.screenshotOn,
                   "Take the screenshot --screenshot-frame frames after the first trace event EVENT (e.g. hud_hit_marker)");
    cli.add_flag("--inspector", o.inspector, "Allow the developer inspector (F1) in release builds");
    cli.add_option("--mission", o.mission, "Mission number to play (sets it before the first scene loads)")
        ->check(CLI::Range(1, vk::app::kMissions));
    cli.add_flag("--bot", o.bot, "Let the bot play the loaded mission");
    // The value is optional: a bare --campaign takes the default text "1", while leaving the
    // option out keeps o.campaign at 0, which means no campaign.
    cli.add_option("--campaign", o.campaign,
                   "With --bot: from the splash through the menu, play missions 1 to 20 in order; 2: the second "
                   "campaign's twenty, after playing the first when the save has not opened the second yet")
        ->expected(0, 1)
        ->default_str("1")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                if (text == "1" || text == "2") return {};
                return "must be 1 or 2, got " + text;
            },
            "1|2"));
    // The leading ! makes the flag store false when it is given, so o.vsync stays true without it.
    cli.add_flag("!--no-vsync", o.vsync, "Windowed: do not wait for the display's refresh");
    cli.add_option("--max-fps", o.maxFps, "Windowed: at most this many frames a second (default 60; 0 for no cap)")
        ->check(CLI::Range(0, 1000));
    std::string window;
    cli.add_option("--window", window, "Windowed: open a window of WxH pixels (e.g. 640x360) instead of the size it was left at")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int w = 0, h = 0;
                char end = 0;
                // The extra %c catches trailing text: "640x360" fills two fields and passes,
                // "640x360p" fills three and "640" only one, so both are refused.
                if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) == 2 && w >= 320 && h >= 240 && w <= 16384 && h <= 16384)
                    return {};
                return "must be WIDTHxHEIGHT in pixels, at least 320x240, got " + text;
            },
            "WxH"));
    cli.add_option("--bot-skill", o.botSkill, "How good the bot is, 0 (clumsy) to 1 (sharp); default 0.5")->check(CLI::Range(0.0, 1.0));

    auto* check = cli.add_subcommand("check", "Load every scene and prefab and report content problems (exit 1 on any)");
    std::filesystem::path checkAssets;
    check->add_option("--assets", checkAssets, "Folder of the content to check");

    auto* bake = cli.add_subcommand("bake", "Build the navigation mesh of every scene and mission and store it next to the scene");
    std::filesystem::path bakeAssets;
    bake->add_option("--assets", bakeAssets, "Folder of the content to bake");

    auto* prefs = cli.add_subcommand("prefs", "List every saved key with its type and value");
    std::filesystem::path prefsDir;
    std::string prefsKey;
    prefs->add_option("--data-dir", prefsDir, "Folder of the save");
    auto* get = prefs->add_subcommand("get", "Print one saved value");
    get->add_option("key", prefsKey, "The key")->required();
    get->fallthrough();    // "prefs get KEY --data-dir DIR" reads as a player writes it
    prefs->fallthrough();

    // The macro returns from main by itself on a parse error and also after --help or --version,
    // so nothing below runs then.
    CLI11_PARSE(cli, argc, argv);
    // IsMember has already limited the text to two words, so whatever is not "error" is "info".
    o.logLevel = logLevel == "error" ? vk::LogLevel::Error : vk::LogLevel::Info;
    // The validator has accepted this text, so both numbers are present. Without --window the size
    // stays 0x0, which stands for the saved one.
    if (!window.empty()) std::sscanf(window.c_str(), "%dx%d", &o.windowWidth, &o.windowHeight);
    // A campaign chooses its own scene and missions, so a fixed start contradicts it. mission is
    // -1 when not given, hence the test for above 0.
    if (o.campaign && (o.mission > 0 || !o.scene.empty())) {
        std::fprintf(stderr, "vornek: --campaign starts at the splash and plays missions 1 to 20: drop --scene and --mission\n");
        return 2;
    }

    // A subcommand tests true when it was on the command line. --assets may stand before or after
    // the word "check"; the folder given after it wins over o.assets. bake and prefs choose their
    // folders the same way.
    if (*check) return vk::app::RunCheck(checkAssets.empty() ? o.assets : checkAssets);
    if (*bake) return vk::app::RunBake(bakeAssets.empty() ? o.assets : bakeAssets);
    // An empty key makes RunPrefs list everything, so the key is passed on only when "get" was
    // used.
    if (*prefs) return vk::app::RunPrefs(prefsDir.empty() ? o.dataDir : prefsDir, *get ? prefsKey : std::string());
    return vk::app::RunGame(o);
}
