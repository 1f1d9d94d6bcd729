// vornek check: loads every scene, prefab, level file and animation controller of the content and prints
// each problem.
#include <algorithm>
#include <cstdio>

#include "app/Bake.h"
#include "app/Options.h"
#include "app/ProjectSettings.h"
#include "modes/SkyDiver.h"
#include "platform/anim/AnimatorController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/World.h"

namespace vk::app {
namespace {
/// The .json files under `dir`, sorted. A folder that cannot be read, or an entry that
/// cannot be looked at (a link loop), is a problem for `problems`, never an abort.
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir, std::vector<std::string>& problems) {
    namespace fs = std::filesystem;
    // The result holds full paths, each starting with `dir`, and stays empty on the early return
    // below.
    std::vector<fs::path> out;
    std::error_code ec;
    // A content folder that is absent gives an empty list and no problem line, so a project
    // without, say, animators still passes.
    if (!fs::is_directory(dir, ec)) return out;
    // The iterator compares equal to `end` when the folder cannot be opened, and again when an
    // increment fails. The loop tests `ec` as well, so a failure ends the walk and is reported
    // after it.
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) problems.push_back("SCENE: " + dir.string() + ": cannot be read (" + ec.message() + ")");
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error code for each entry keeps one bad entry from ending the walk, since the
        // loop condition looks at `ec`. The `continue` below still goes through `it.increment`, so
        // it moves on to the next entry.
        std::error_code entryError;
        const bool regular = it->is_regular_file(entryError);
        if (entryError) {
            problems.push_back("SCENE: " + it->path().string() + ": cannot be read (" + entryError.message() + ")");
            continue;
        }
        if (it->is_directory(entryError)) {
            std::error_code listError;
            fs::directory_iterator probe(it->path(), listError);  // skipped silently by the walk otherwise
            if (listError)
                problems.push_back("SCENE: " + it->path().string() + ": the folder cannot be read (" + listError.message() + ")");
        }
        if (regular && it->path().extension() == ".json") out.push_back(it->path());
    }
    if (ec) problems.push_back("SCENE: " + dir.string() + ": could not be listed to the end (" + ec.message() + ")");
    // Directory order is unspecified, so sorting makes the checks run, and their lines print, in
    // the same order each time.
    std::sort(out.begin(), out.end());
    return out;
}

/// What keeps the game from starting: no build list, or one without a first scene; a
/// broken project settings file.
void CheckStartFiles(const std::filesystem::path& assets, std::vector<std::string>& reports) {
    Value doc;
    std::string err;
    if (!ReadJsonFile(assets / "build.json", doc, err)) {
        reports.push_back("SCENE: build.json: cannot be read (" + err + "); the game has no first scene to start");
    } else if (const Value* scenes = doc.isObject() ? doc.find("scenes") : nullptr; !scenes || !scenes->isArray()) {
        reports.push_back("SCENE: build.json: needs \"scenes\": a list of scene names, the first one starting the game");
    } else if (scenes->items().empty()) {
        // `scenes` was declared in the condition above and is still in scope in this branch and
        // the next, where it is known to point to an array.
        reports.push_back("SCENE: build.json: \"scenes\" is empty; the game has no first scene to start");
    } else {
        // Every bad entry gets its own line with its zero-based index: for ["Menu", 3] the line
        // names scenes[1].
        for (std::size_t i = 0; i < scenes->items().size(); ++i)
            if (!scenes->items()[i].isString() || scenes->items()[i].asString().empty())
                reports.push_back("SCENE: build.json: scenes[" + std::to_string(i) + "] must be a scene name, got " +
                                  scenes->items()[i].describe());
    }
    // project.json is optional: only one that exists and fails to read is a problem. `doc` is
    // reused here because nothing below needs the build list any more.
    std::error_code ec;
    if (std::filesystem::exists(assets / "project.json", ec) && !ReadJsonFile(assets / "project.json", doc, err))
        reports.push_back("SCENE: project.json: cannot be read (" + err + "); its layers and gravity would not apply");
}

// Rules a load cannot see: these objects sleep in an inactive level or in a prefab.
void CheckDivers(const std::vector<SkyDiver::SkyDiver*>& divers, const std::string& where, std::vector<std::string>& reports) {
    for (const SkyDiver::SkyDiver* d : divers)
        if (std::string problem = d->FollowPointsProblem(); !problem.empty()) reports.push_back("SCENE: " + where + ": " + problem);
}
}  // namespace

// Each scene, prefab and animator file gets a fresh World, so nothing loaded for one file carries
// over to the next. Problems come in two ways, as lines put in `reports` and as errors caught by
// the log listener, and `report` prints and counts both. The result is 0 only when no problem was
// counted.
int RunCheck(const std::filesystem::path& assetsArg) {
    Log::SetPrinting(false);  // reports are printed below, once each
    int problems = 0, files = 0;
    std::vector<std::string> errorsOutsideReports;
    // Messages starting with "SCENE: " are left out because lines in `reports` carry that prefix,
    // and one problem must not count twice. The listener holds a reference to a local vector, so
    // every return after this point has to remove it first.
    int listener = Log::AddListener([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Error && !m.starts_with("SCENE: ")) errorsOutsideReports.emplace_back(m);
    });
    // Call this once a file's work is done: it takes whatever errors were logged since the last
    // call and prints them under `where`. Two report lines and one logged error add 3 to
    // `problems`. Clearing the list keeps those errors from being counted again for the next file.
    auto report = [&](const std::string& where, const std::vector<std::string>& reports) {
        ++files;
        for (auto& r : reports) std::printf("%s\n", r.c_str());
        for (auto& r : errorsOutsideReports) std::printf("%s: %s\n", where.c_str(), r.c_str());
        problems += int(reports.size() + errorsOutsideReports.size());
        errorsOutsideReports.clear();
    };

    std::filesystem::path assets;
    {
        WorldOptions wo;
        wo.assetsDir = assetsArg;
        World world(wo);
        // From here on the folder the world settled on is used, not the argument, so all later
        // worlds and paths agree.
        assets = world.assetsDir();
        std::error_code ec;
        if (!std::filesystem::is_directory(assets, ec)) {
            std::printf("check: the assets folder %s does not exist (pass --assets FOLDER)\n", assets.c_str());
            Log::RemoveListener(listener);
            return 1;
        }
        ApplyProjectSettings(world);
        std::vector<std::string> reports;
        CheckStartFiles(assets, reports);
        for (auto& name : world.buildList())
            if (!std::filesystem::exists(assets / "scenes" / (name + ".json")))
                reports.push_back("SCENE: build.json lists \"" + name + "\" but scenes/" + name + ".json is missing");
        report("build.json", reports);
    }
    // The walks share this list, and it is reported once under "assets", only when something is in
    // it.
    std::vector<std::string> unreadable;
    const auto sceneFiles = JsonFilesUnder(assets / "scenes", unreadable);
    auto prefabFiles = JsonFilesUnder(assets / "prefabs", unreadable);
    for (auto& level : JsonFilesUnder(assets / "levels", unreadable)) prefabFiles.push_back(level);  // each level loads alone
    const auto animatorFiles = JsonFilesUnder(assets / "animators", unreadable);
    if (!unreadable.empty()) report("assets", unreadable);
    for (auto& file : sceneFiles) {
        WorldOptions wo;
        wo.assetsDir = assets;
        World world(wo);
        std::vector<std::string> reports;
        // A load that fails without giving a reason still gets a line, so it cannot pass as a file
        // with no problems.
        if (!world.LoadSceneFile(file, LoadMode::Single, &reports) && reports.empty())
            reports.push_back("SCENE: " + file.string() + ": did not load");
        // The frame has to run before `report`, which picks up the errors it logs under this
        // scene's name.
        world.StepFrames(1);  // Start and one frame: wiring errors show up here
        std::vector<SkyDiver::SkyDiver*> divers;
        // Divers belonging to another scene of this world are skipped, so the lines name only the
        // scene just loaded.
        for (SkyDiver::SkyDiver* d : world.FindAll<SkyDiver::SkyDiver>(true))
            if (d->entity()->scene() == world.activeScene()) divers.push_back(d);
        CheckDivers(divers, file.stem().string(), reports);
        report(file.string(), reports);
    }
    for (auto& file : prefabFiles) {
        WorldOptions wo;
        wo.assetsDir = assets;
        World world(wo);
        std::vector<std::string> reports;
        // The prefab name is the path under the assets folder with forward slashes and no
        // extension: prefabs/ship/Guard.json becomes "prefabs/ship/Guard". Files from the levels
        // folder take the same route and keep their "levels/" start.
        auto rel = std::filesystem::relative(file, assets).replace_extension("").generic_string();
        if (Entity* root = world.LoadPrefab(rel, &reports))
            CheckDivers(root->GetComponentsInChildren<SkyDiver::SkyDiver>(true), rel, reports);
        report(file.string(), reports);
    }
    for (auto& file : animatorFiles) {
        WorldOptions wo;
        wo.assetsDir = assets;
        World world(wo);
        std::vector<std::string> reports;
        CheckAnimatorFile(file, reports);
        report(file.string(), reports);
    }
    {
        // A scene whose geometry changed since the last bake would build its mesh at every load.
        std::vector<std::string> reports;
        // A mission number above 0 names that mission's mesh and anything else means the scene's
        // own, so scene "Ship" with mission 3 reads "scenes/Ship.navbake has no mesh for mission
        // 3".
        for (auto& b : CollectNavBuilds(assets, false))
            if (!b.baked)
                reports.push_back("NAV: scenes/" + b.scene + ".navbake has no mesh for " +
                                  (b.mission > 0 ? "mission " + std::to_string(b.mission) : std::string("the scene")) +
                                  " (its geometry or settings changed); run `vornek bake`");
        report("navigation bakes", reports);
    }
    Log::RemoveListener(listener);
    // `files` counts calls of `report`, so the build list and the navigation bakes add one each: 3
    // scenes, 2 prefabs and 1 animator print as 8 files, or 9 when some folder could not be read.
    std::printf("check: %d files, %d problems\n", files, problems);
    return problems == 0 ? 0 : 1;
}

}  // namespace vk::app
