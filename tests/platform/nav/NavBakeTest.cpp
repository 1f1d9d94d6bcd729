// Baked navigation tiles: the key follows the geometry, the file refuses damage, and a scene
// load takes its tile from this run, then the bake, and runs Recast only when neither has it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"

#include "platform/nav/NavBake.h"
#include "platform/nav/NavigationWorld.h"
#include "platform/runtime/World.h"

namespace vk::test {
namespace fs = std::filesystem;

namespace {

/// A content folder with a scenes/ folder in it, removed afterwards.
struct TempFolder {
    // Must be declared before path, since members are initialised in that order and path is read
    // from it.
    TempDir dir{"navbake"};
    fs::path path = dir.path();
    TempFolder() { fs::create_directories(path / "scenes"); }
};

// A single square of walkable ground, made afresh at each call, so a test can alter its copy.
nav::TriangleSoup Ground(float size) {
    nav::TriangleSoup soup;
    soup.AddPlane(Mat4::identity(), {0, 0, 0}, {size, 0, size}, true);
    return soup;
}

void WriteScene(const fs::path& assets, float groundSize) {
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the scene is loaded.
    std::ofstream(assets / "scenes" / "Nav.json")
        << R"({"objects": [{"name": "Ground", "components": [{"type": "NavMeshSource", "shape": "Plane", "size": [)"
        << groundSize << ", 0, " << groundSize << R"(]}]}]})";
}

// What a load left behind. The tile bytes are held by value, so they can be used after the world
// is gone.
struct Loaded {
    NavigationWorld::TileSource source;
    std::uint64_t key;
    std::vector<std::uint8_t> tile;
};

// Replaces the whole scene, then reads how its mesh came about. The values describe the latest
// build, so they must be read before another load.
Loaded Load(World& world, const fs::path& assets) {
    world.LoadSceneFile(assets / "scenes" / "Nav.json", LoadMode::Single);
    auto& nav = world.ServiceOf<NavigationWorld>();
    return {nav.lastTileSource(), nav.lastBuildKey(), nav.ExportTileData()};
}

WorldOptions In(const fs::path& assets) {
    WorldOptions o;
    o.headless = true;
    o.assetsDir = assets;
    return o;
}

}  // namespace

TEST(NavBake, KeyFollowsEveryInputOfTheBuild) {
    const nav::BuildSettings settings;
    const auto base = nav::BakeKey(Ground(20), settings);
    EXPECT_EQ(base, nav::BakeKey(Ground(20), settings));

    auto moved = Ground(20);
    // The smallest change a float can make. The key must notice it, so it may not be taken from
    // rounded positions.
    moved.verts[0] = std::nextafter(moved.verts[0], 1e9f);
    auto blocking = Ground(20);
    // The shape stays the same and just the walkable mark changes, which the key has to cover as
    // well.
    blocking.walkable[0] = 0;
    nav::BuildSettings wider = settings;
    wider.agentRadius += 0.1f;
    nav::BuildSettings finer = settings;
    finer.cellSize = 0.1f;
    EXPECT_NE(base, nav::BakeKey(moved, settings));
    EXPECT_NE(base, nav::BakeKey(blocking, settings));
    EXPECT_NE(base, nav::BakeKey(Ground(20), wider));
    EXPECT_NE(base, nav::BakeKey(Ground(20), finer));
}

TEST(NavBake, FileKeepsItsTilesAndRefusesDamage) {
    TempFolder tmp;
    const fs::path file = tmp.path / "t.navbake";
    // The long second tile leaves room for the damage below: both the flipped byte and the cut of
    // 100 bytes fall within its 1000 bytes.
    nav::BakedTiles tiles{{1, {1, 2, 3}}, {0xfeedfacecafebeefull, std::vector<std::uint8_t>(1000, 7)}};
    std::string error;
    ASSERT_TRUE(nav::WriteBake(file, tiles, error)) << error;
    nav::BakedTiles back;
    ASSERT_TRUE(nav::ReadBake(file, back, error)) << error;
    EXPECT_EQ(back, tiles);
    // The temporary file must not stay behind after a successful write.
    EXPECT_FALSE(fs::exists(tmp.path / "t.navbake.tmp"));

    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case { const char* what; std::string bytes; const char* says; };
    std::string flipped = good, foreign = good;
    flipped[flipped.size() - 10] ^= 1;
    foreign[7] = '9';
    const Case cases[] = {
        {"a flipped tile byte", flipped, "damaged"},
        {"a cut-off file", good.substr(0, good.size() - 100), "truncated"},
        {"another version", foreign, "not a navigation bake"},
        {"an empty file", "", "not a navigation bake"},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        error.clear();
        EXPECT_FALSE(nav::ReadBake(file, back, error)) << c.what;
        // In the first case back still holds the tiles of the good read, so this shows that a
        // failed read empties it instead of leaving old data.
        EXPECT_TRUE(back.empty()) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
    fs::remove(file);
    EXPECT_TRUE(nav::ReadBake(file, back, error)) << "no bake yet is not an error";
    EXPECT_TRUE(back.empty());
}

TEST(NavBake, ASceneLoadUsesThisRunThenTheBakeAndBuildsOnlyWhenBothLackTheKey) {
    TempFolder tmp;
    WriteScene(tmp.path, 30);
    // Tiles are remembered across worlds in one process, so an earlier test could otherwise supply
    // this one and no build would happen.
    NavigationWorld::ForgetRememberedTiles();
    Loaded first;
    {
        World world(In(tmp.path));
        first = Load(world, tmp.path);
        EXPECT_EQ(first.source, NavigationWorld::TileSource::Built);
        EXPECT_EQ(Load(world, tmp.path).source, NavigationWorld::TileSource::Reused) << "a restart must not rebuild";
    }
    ASSERT_FALSE(first.tile.empty());
    std::string error;
    // Writes the bake from the key and tile of the real build, so the next load has to arrive at
    // the same key to find it.
    ASSERT_TRUE(nav::WriteBake(nav::BakePath(tmp.path, "Nav"), {{first.key, first.tile}}, error)) << error;

    // Without this the remembered tile would be used first and the bake never read.
    NavigationWorld::ForgetRememberedTiles();
    {
        World world(In(tmp.path));
        Loaded baked = Load(world, tmp.path);
        EXPECT_EQ(baked.source, NavigationWorld::TileSource::Baked);
        EXPECT_EQ(baked.tile, first.tile);
        EXPECT_TRUE(world.ServiceOf<NavigationWorld>().hasMesh());

        // Ground of 31 instead of 30 gives another key, so neither the memory nor the bake can
        // answer and the tile is built.
        WriteScene(tmp.path, 31);  // the level changed since the bake
        Loaded changed = Load(world, tmp.path);
        EXPECT_EQ(changed.source, NavigationWorld::TileSource::Built);
        EXPECT_NE(changed.key, first.key);
    }
    // Leaves no tile from this temporary level to later tests.
    NavigationWorld::ForgetRememberedTiles();
}

}  // namespace vk::test
