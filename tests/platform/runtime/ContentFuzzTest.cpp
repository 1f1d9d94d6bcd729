// A bounded, seeded mutation loop over the JSON reader and the scene, prefab and animator
// loaders: whatever bytes a content file holds, loading reports problems and never crashes or
// hangs (under ASan + UBSan in CI). Inputs that once crashed live in tests/corpus/ and are
// run first. Repeat a run with VORNEK_FUZZ_SEED; lengthen one with VORNEK_FUZZ_ROUNDS.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/object/Entity.h"
#include "platform/object/Transform.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Value.h"
#include "platform/runtime/World.h"

namespace vk::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned long EnvNumber(const char* name, unsigned long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

/// Changes `text` the way broken or hostile files differ from good ones.
std::string Mutate(std::string text, std::mt19937& rng) {
    static const char* kTokens[] = {"[", "]", "{", "}", ",", ":", "\"", "1e999", "-1e999", "1e39", "-2147483649",
                                    "4294967296", "0", "-1", "null", "true", "\"\xff\"", "[[[[[[[[", "{\"a\":"};
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::size_t(rng() % n); };
    const int edits = 1 + int(rng() % 4);
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = pick(text.size() + 1);
        switch (rng() % 5) {
            case 0:
                if (!text.empty()) text[pick(text.size())] = char(rng());
                break;
            case 1: text.insert(at, kTokens[pick(std::size(kTokens))]); break;
            case 2: text.erase(at, pick(16) + 1); break;
            case 3: {
                const std::size_t from = pick(text.size()), n = std::min<std::size_t>(pick(64) + 1, text.size() - from);
                text.insert(at, text.substr(from, n));
                break;
            }
            default: {
                // A number becomes another number: the loaders' ranges are where faults hide.
                const std::size_t digit = text.find_first_of("0123456789", at);
                if (digit != std::string::npos) text.replace(digit, 1, kTokens[7 + pick(7)]);
                break;
            }
        }
    }
    return text;
}

/// Changes one value of a parsed file, so the result is still JSON and reaches the loader:
/// numbers at and past the ends of their ranges, a value of another kind, lists grown,
/// shrunk or nested, members dropped.
std::string MutateValue(const std::string& text, std::mt19937& rng) {
    Value root;
    std::string err;
    if (!Value::Parse(text, root, err)) return text;
    std::vector<Value*> nodes{&root};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]->isArray())
            for (auto& e : nodes[i]->items()) nodes.push_back(&e);
        if (nodes[i]->isObject())
            for (auto& [k, e] : nodes[i]->members()) nodes.push_back(&e);
    }
    static const double kNumbers[] = {1e308, -1e308, 1e39, -1e39, 2147483648.0, -2147483649.0, 4294967296.0,
                                      1e9, -1, 0, -0.0, 0.5, 1e-40, 100000, 7};
    {  // one edit: a list that changes leaves the gathered pointers dangling
        Value& v = *nodes[rng() % nodes.size()];
        switch (rng() % 6) {
            case 0: v = Value(kNumbers[rng() % std::size(kNumbers)]); break;
            case 1: {
                const Value kinds[] = {Value(), Value(true), Value("x"), Value::Array(), Value::Object(), Value::Array({Value(1)})};
                v = kinds[rng() % std::size(kinds)];
                break;
            }
            case 2:
                if (v.isArray() && !v.items().empty() && v.items().size() < 64)
                    v.items().push_back(v.items()[rng() % v.items().size()]);
                break;
            case 3:
                if (v.isArray() && !v.items().empty()) v.items().erase(v.items().begin() + long(rng() % v.items().size()));
                if (v.isObject() && !v.members().empty()) v.members().erase(v.members().begin() + long(rng() % v.members().size()));
                break;
            case 4: v = Value::Array({v}); break;
            default:
                if (v.isNumber()) v = Value(v.asNumber() * kNumbers[rng() % std::size(kNumbers)]);
                break;
        }
    }
    return root.ToJson();
}

enum class Kind { Scene, Prefab, Animator };

/// Loads `text` as content of `kind`; only a crash, a hang or an exception fails. Returns
/// whether the text was JSON (so reached the loader).
bool Load(const std::string& text, Kind kind, const fs::path& folder) {
    Value v;
    std::string err;
    if (!Value::Parse(text, v, err)) return false;
    (void)v.ToJson();  // writing it back must work too
    WorldOptions wo;
    wo.assetsDir = folder;
    wo.headless = true;
    if (kind == Kind::Animator) {
        std::vector<std::string> reports;
        auto controller = AnimatorController::FromValue(v, "fuzz", reports);
        if (!controller) return true;
        // A controller that loaded must also play.
        World world(wo);
        Entity* body = Entity::Create("Body");
        Entity::Create("Hips", body->transform());
        Animator* animator = body->AddComponent<Animator>();
        animator->SetController(controller);
        world.StepFrames(2);
        for (int layer = 0; layer < 3; ++layer) (void)animator->CurrentState(layer);
        return true;
    }
    const fs::path file = folder / (kind == Kind::Scene ? "scenes/Fuzz.json" : "prefabs/fuzz.json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    World world(wo);
    std::vector<std::string> reports;
    if (kind == Kind::Scene) {
        if (world.LoadSceneFile(file, LoadMode::Single, &reports)) world.StepFrames(1);
    } else {
        world.LoadPrefab("prefabs/fuzz", &reports);
    }
    return true;
}

TEST(ContentFuzz, MutatedContentIsReportedNeverACrash) {
    const fs::path repo = fs::path(VORNEK_TESTS_DIR).parent_path();
    struct Seed {
        std::string text;
        Kind kind;
    };
    std::vector<Seed> seeds;
    for (const char* f : {"animators/player.json"})
        if (fs::exists(repo / "assets" / f)) seeds.push_back({Read(repo / "assets" / f), Kind::Animator});
    for (const char* dir : {"prefabs", "levels"})
        for (const auto& e : fs::directory_iterator(repo / "assets" / dir))
            if (e.path().extension() == ".json" && fs::file_size(e.path()) < 20000) seeds.push_back({Read(e.path()), Kind::Prefab});
    seeds.push_back({R"({"objects": [{"name": "A", "transform": {"position": [1, 2, 3], "scale": [1, 1, 1]},
                        "children": [{"name": "B", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]}]})",
                     Kind::Scene});
    ASSERT_GE(seeds.size(), 3u);

    TempDir folder("fuzz");
    fs::create_directories(folder / "scenes");
    fs::create_directories(folder / "prefabs");
    std::ofstream(folder / "build.json") << R"({"scenes": ["Fuzz"]})";
    Log::SetPrinting(false);

    // The inputs that once crashed, each as every kind.
    for (const auto& e : fs::directory_iterator(fs::path(VORNEK_TESTS_DIR) / "corpus")) {
        SCOPED_TRACE(e.path().filename().string());
        const std::string text = Read(e.path());
        for (Kind k : {Kind::Scene, Kind::Prefab, Kind::Animator}) Load(text, k, folder.path());
    }

    const unsigned seed = unsigned(EnvNumber("VORNEK_FUZZ_SEED", std::random_device{}()));
    const unsigned long rounds = EnvNumber("VORNEK_FUZZ_ROUNDS", 4000);
    std::printf("content fuzz seed %u, %lu rounds (repeat with VORNEK_FUZZ_SEED=%u)\n", seed, rounds, seed);
    std::mt19937 rng(seed);
    unsigned long loaded = 0;
    for (unsigned long round = 0; round < rounds; ++round) {
        const Seed& s = seeds[rng() % seeds.size()];
        const std::string text = rng() % 4 == 0 ? Mutate(s.text, rng) : MutateValue(s.text, rng);
        SCOPED_TRACE("round " + std::to_string(round));
        loaded += Load(text, s.kind, folder.path());
        if (HasFatalFailure()) break;
    }
    Log::SetPrinting(true);
    // Mutants that are no longer JSON test only the reader; enough must reach the loaders.
    EXPECT_GT(loaded, rounds / 10) << "only " << loaded << " of " << rounds << " mutants were JSON";
}

}  // namespace
}  // namespace vk::test
