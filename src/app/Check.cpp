// vornek check: loads every scene, prefab and animation controller of the content and prints
// each problem.
#include <algorithm>
#include <cstdio>

#include "app/Options.h"
#include "app/ProjectSettings.h"
#include "platform/anim/AnimatorController.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"
#include "platform/runtime/World.h"

namespace vk::app {
namespace {
std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

int RunCheck(const std::filesystem::path& assetsArg) {
    Log::SetPrinting(false);  // reports are printed below, once each
    int problems = 0, files = 0;
    std::vector<std::string> errorsOutsideReports;
    int listener = Log::AddListener([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Error && !m.starts_with("SCENE: ")) errorsOutsideReports.emplace_back(m);
    });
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
        assets = world.assetsDir();
        ApplyProjectSettings(world);
        std::vector<std::string> reports;
        for (auto& name : world.buildList())
            if (!std::filesystem::exists(assets / "scenes" / (name + ".json")))
                reports.push_back("SCENE: build.json lists \"" + name + "\" but scenes/" + name + ".json is missing");
        report("build.json", reports);
    }
    for (auto& file : JsonFilesUnder(assets / "scenes")) {
        WorldOptions wo;
        wo.assetsDir = assets;
        World world(wo);
        std::vector<std::string> reports;
        if (!world.LoadSceneFile(file, LoadMode::Single, &reports) && reports.empty())
            reports.push_back("SCENE: " + file.string() + ": did not load");
        world.StepFrames(1);  // Start and one frame: wiring errors show up here
        report(file.string(), reports);
    }
    for (auto& file : JsonFilesUnder(assets / "prefabs")) {
        WorldOptions wo;
        wo.assetsDir = assets;
        World world(wo);
        std::vector<std::string> reports;
        auto rel = std::filesystem::relative(file, assets).replace_extension("").generic_string();
        world.LoadPrefab(rel, &reports);
        report(file.string(), reports);
    }
    for (auto& file : JsonFilesUnder(assets / "animators")) {
        WorldOptions wo;
        wo.assetsDir = assets;
        World world(wo);
        std::vector<std::string> reports;
        CheckAnimatorFile(file, reports);
        report(file.string(), reports);
    }
    Log::RemoveListener(listener);
    std::printf("check: %d files, %d problems\n", files, problems);
    return problems == 0 ? 0 : 1;
}

}  // namespace vk::app
