// Shared materials: the texture tool's output, lookup by name in scene files, and how a wrong
// name or a broken materials.json is reported.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <fstream>
#include <set>

#include "ChildProcess.h"
#include "WorldFixture.h"
#include "platform/anim/BodyColors.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/SceneFile.h"

namespace vk::test {
namespace {

// Two separate things are checked: the PNG files a Python script paints, and the materials that
// scene objects hold once a scene has loaded. The first runs the script in a child process,
// decodes its files and the committed ones to RGBA, and compares the bytes. The others write
// materials.json and a scene glued together from JSON strings into a temporary assets directory,
// load the scene, and read back the renderers' materials, the reports and the log. The library has
// to be on disk before Load, which points the world at that directory and loads straight away.
struct Decoded {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
};

// Asks for four channels whatever the file stores, so px holds w × h × 4 bytes. An unreadable file
// leaves px empty, and freeing the null pointer does nothing.
Decoded DecodePng(const std::filesystem::path& file) {
    Decoded d;
    int n = 0;
    unsigned char* p = stbi_load(file.c_str(), &d.w, &d.h, &n, 4);
    if (p) d.px.assign(p, p + std::size_t(d.w) * d.h * 4);
    stbi_image_free(p);
    return d;
}

// A set, because directory iteration has no fixed order: two directories with the same names
// compare equal. Subdirectories are not entered.
std::set<std::string> PngsIn(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".png") names.insert(e.path().filename().string());
    return names;
}

// The tool repaints exactly the committed textures, pixel for pixel, at 256 × 256: a changed
// painter that was not run again, or a texture whose noise is not seeded, fails here.
TEST(TextureTool, RepaintsTheCommittedTexturesExactly) {
    const std::filesystem::path root = std::filesystem::path(VORNEK_TESTS_DIR).parent_path();
    const std::filesystem::path committed = root / "assets" / "textures" / "materials";
    TempDir out("textures");
    // The script paints into a temporary directory, so the committed files stay as they are to be
    // compared with.
    ChildProcess tool({"/usr/bin/env", "python3", (root / "tools" / "make_textures.py").string(), "--out", out.path().string()});
    // Waiting comes first, as the files may be incomplete until the script exits. A failed run
    // stops the test here and prints its output.
    ASSERT_EQ(tool.Wait(), 0) << tool.Output();
    // A missing or extra texture fails here, which lets the loop below go through the committed
    // names alone.
    ASSERT_EQ(PngsIn(out.path()), PngsIn(committed));
    EXPECT_EQ(PngsIn(committed).size(), 8u) << "concrete, metal, wood, sand, grass, camouflage, water, painted hull";
    for (const std::string& name : PngsIn(committed)) {
        Decoded made = DecodePng(out.path() / name), kept = DecodePng(committed / name);
        EXPECT_EQ(made.w, 256) << name;
        EXPECT_EQ(made.h, 256) << name;
        EXPECT_TRUE(made.px == kept.px) << name << " differs from the committed file: run tools/make_textures.py";
        // Not one flat colour: the painter drew something.
        std::set<unsigned> colours;
        // Samples one pixel in 97, which is 676 of the 65536 in a 256 × 256 image. 97 shares no
        // factor with 256, so the samples drift across the columns instead of staying in one.
        for (std::size_t i = 0; i + 3 < made.px.size(); i += 4 * 97)
            colours.insert(made.px[i] << 16 | made.px[i + 1] << 8 | made.px[i + 2]);
        EXPECT_GE(colours.size(), 4u) << name;
    }
}

class MaterialTest : public WorldTest {
protected:
    // Written in the constructor, so the library exists before a test body starts. A test that
    // wants another one overwrites the file before it calls Load.
    MaterialTest() {
        WriteAsset("materials.json", R"({
            "stone": {"color": [0.5, 0.5, 0.5, 1], "tileSize": 2, "smoothness": 0.3},
            "cloth": {"color": [1, 1, 1, 1], "tileSize": 0.5}
        })");
    }
    Scene* Load(const std::string& json, std::vector<std::string>& reports) {
        auto file = WriteAsset("scenes/Test.json", json);
        world.SetAssetsDir(TempAssets());
        return world.LoadSceneFile(file, LoadMode::Single, &reports);
    }
    // Both arguments are pasted in unescaped: the name must hold no quotes, and the material must
    // be a complete JSON value such as {} or {"name": "stone"}.
    static std::string Renderer(const std::string& name, const std::string& material) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "MeshRenderer", "material": )" + material + "}]}";
    }
    // The path must exist and carry a MeshRenderer, as neither is checked. The reference points
    // into the component, so it must not be used after the scene is replaced.
    const Material& MaterialOf(const std::string& path) { return At(path)->GetComponent<MeshRenderer>()->material; }
};

TEST_F(MaterialTest, ANameStartsFromTheSharedMaterialAndTheFieldsBesideItChangeTheCopy) {
    std::vector<std::string> reports;
    ASSERT_TRUE(Load(R"({"objects": [)" + Renderer("Plain", R"({"name": "stone"})") + "," +
                         Renderer("Tinted", R"({"color": [1, 0, 0, 1], "name": "stone"})") + "," +
                         Renderer("Own", R"({"color": [0, 1, 0, 1], "smoothness": 0.9})") + "]}",
                     reports));
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty vector.
    EXPECT_TRUE(reports.empty()) << reports.front();
    const Material& plain = MaterialOf("Plain");
    EXPECT_EQ(plain.name, "stone");
    EXPECT_FLOAT_EQ(plain.tileSize, 2.f);
    EXPECT_FLOAT_EQ(plain.smoothness, 0.3f);
    EXPECT_FLOAT_EQ(plain.color.r, 0.5f);
    // The name applies first even when it comes last, so the colour given beside it holds.
    const Material& tinted = MaterialOf("Tinted");
    EXPECT_FLOAT_EQ(tinted.color.r, 1.f);
    EXPECT_FLOAT_EQ(tinted.color.g, 0.f);
    EXPECT_FLOAT_EQ(tinted.tileSize, 2.f);
    const Material& own = MaterialOf("Own");
    // Without a name nothing comes from the library: the tile size stays at 0, not the 2 that
    // stone would give.
    EXPECT_TRUE(own.name.empty());
    EXPECT_FLOAT_EQ(own.tileSize, 0.f);
    EXPECT_FLOAT_EQ(own.smoothness, 0.9f);
}

TEST_F(MaterialTest, UnknownNamesAreReportedWithTheObjectPathAndTheKnownNames) {
    std::vector<std::string> reports;
    Load(R"({"objects": [{"name": "Level", "children": [)" + Renderer("Wall", R"({"name": "marble", "smoothness": 0.7})") +
             R"(, {"name": "Guard", "components": [{"type": "BodyColors", "topMaterial": "tweed"}]}]}]})",
         reports);
    // Must be an ASSERT, as the next line indexes both reports.
    ASSERT_EQ(reports.size(), 2u);
    std::string all = reports[0] + "\n" + reports[1];
    // The known names are expected in alphabetical order, although the library lists stone first.
    for (const char* needle : {"Test", "Level/Wall", "unknown material \"marble\"", "Level/Guard", "unknown material \"tweed\"",
                               "cloth, stone"})
        EXPECT_NE(all.find(needle), std::string::npos) << needle << " missing from:\n" << all;
    // The rest of the material still loads.
    EXPECT_FLOAT_EQ(MaterialOf("Level/Wall").smoothness, 0.7f);
}

TEST_F(MaterialTest, AUniformTakesTheClothOfItsSharedMaterialTintedByItsColour) {
    std::vector<std::string> reports;
    // Both renderers load with an empty material, so whatever is found on them afterwards was put
    // there by the BodyColors on Man.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Man", "components": [{"type": "BodyColors", "topMaterial": "cloth",
                            "topColor": [0.2, 0.3, 0.4, 1]}],
                         "children": [{"name": "Chest", "children": [)" +
                         Renderer("ChestMesh", "{}") + R"(]}, {"name": "Hips", "children": [)" + Renderer("HipsMesh", "{}") + "]}]}]}",
                     reports));
    EXPECT_TRUE(reports.empty()) << reports.front();
    const Material& chest = MaterialOf("Man/Chest/ChestMesh");
    EXPECT_EQ(chest.name, "cloth");
    EXPECT_FLOAT_EQ(chest.tileSize, 0.5f);
    // Cloth is white in the library, so the 0.4 has to come from topColor.
    EXPECT_FLOAT_EQ(chest.color.b, 0.4f);
    EXPECT_TRUE(MaterialOf("Man/Hips/HipsMesh").name.empty()) << "no bottomMaterial: the trousers stay plain";
}

TEST_F(MaterialTest, ABrokenLibraryEntryIsLoggedAndTheOthersStillServe) {
    // Replaces the fixture's library. One entry has text where a number belongs, another sets a
    // name inside itself; neither may spoil "good".
    WriteAsset("materials.json", R"({"good": {"tileSize": 3}, "bad": {"tileSize": "wide"}, "named": {"name": "x"}})");
    std::vector<std::string> reports;
    ASSERT_TRUE(Load(R"({"objects": [)" + Renderer("A", R"({"name": "good"})") + "]}", reports));
    // The scene refers to "good" alone, so it has nothing to report. The broken entries show up in
    // the log instead.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_FLOAT_EQ(MaterialOf("A").tileSize, 3.f);
    EXPECT_TRUE(log.Contains("RENDER: materials.json, material 'bad'"));
    EXPECT_TRUE(log.Contains("RENDER: materials.json, material 'named'"));
}

}  // namespace
}  // namespace vk::test
