// Textures: where they may be loaded from, what is refused, caching, and scene-file values.
#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <unistd.h>

#include "WorldFixture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace vk::test {
namespace {

// A world whose assets folder is a fresh temporary folder.
class TextureTest : public ::testing::Test {
protected:
    static WorldOptions Options(const std::filesystem::path& assets) {
        WorldOptions o;
        o.assetsDir = assets;
        return o;
    }
    // A 3×2 PNG under the assets folder.
    std::filesystem::path WritePng(const std::string& relative) {
        // The parent folders are made first, because the image writer opens the file but creates
        // no folders. Tests may therefore pass nested names such as textures/body.png.
        auto p = assets / relative;
        std::filesystem::create_directories(p.parent_path());
        const unsigned char px[3 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                             9, 9, 9, 255, 90, 90, 90, 255, 200, 200, 200, 255};
        // The last argument is the length of a row in bytes: 3 pixels of 4 channels make 12, so
        // the two rows lie packed. The check is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(stbi_write_png(p.string().c_str(), 3, 2, 4, px, 3 * 4));
        return p;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before its
    // path is copied, and the path before Options reads it for the world. The world goes first,
    // while the log and folder are still there.
    TempDir folder{"texture"};
    std::filesystem::path assets = folder.path();
    LogCapture log;
    World world{Options(assets)};
};

TEST_F(TextureTest, LoadsFromTheAssetsFolderOnlyAndSharesOneImagePerFile) {
    WritePng("textures/enemy_b.png");
    Texture a = Texture::Load("textures/enemy_b.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.width(), 3);
    EXPECT_EQ(a.height(), 2);
    EXPECT_EQ(a.name(), "textures/enemy_b.png");
    // This spelling leads to a file that exists and was loaded just above, so only the path's form
    // can explain the empty Texture.
    EXPECT_EQ(Texture::Load("textures/../textures/enemy_b.png"), Texture()) << "'..' is refused even when it stays inside";
    EXPECT_EQ(Texture::Load("textures/enemy_b.png"), a) << "the second load shares the first image";

    // The last entry is the folder WritePng made: the path exists but is no file.
    const char* refused[] = {"", "../outside.png", "/etc/passwd", "textures/missing.png", "textures"};
    for (const char* path : refused) {
        // Cleared for each path, or the line logged for an earlier refusal would satisfy the check
        // for this one.
        log.Clear();
        EXPECT_FALSE(Texture::Load(path)) << path;
        EXPECT_TRUE(log.Contains("RENDER:")) << "no log line for " << path;
    }
}

TEST_F(TextureTest, DownloadedBytesAreCheckedBeforeDecoding) {
    auto file = WritePng("x.png");
    std::string png;
    {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) png.append(buf, n);
        std::fclose(f);
    }
    EXPECT_TRUE(Texture::FromEncoded(png.data(), png.size(), "ok"));
    struct Case {
        // A std::string carries its own length, so the zero bytes inside the halved PNG do not end
        // it early.
        std::string bytes;
        const char* why;
    } bad[] = {{"", "empty"}, {"not an image at all", "garbage"}, {png.substr(0, png.size() / 2), "cut short"},
               {std::string(17u << 20, 'x'), "too large"}};
    for (const Case& k : bad) EXPECT_FALSE(Texture::FromEncoded(k.bytes.data(), k.bytes.size(), k.why)) << k.why;
    // 2×2 pixels of 4 bytes need 16, so this buffer is one byte short.
    EXPECT_FALSE(Texture::FromPixels(2, 2, std::vector<std::uint8_t>(15), "short"));
}

TEST_F(TextureTest, SceneFilesNameTexturesByPath) {
    WritePng("textures/body.png");
    Entity* go = Entity::Create("Body");
    auto* r = go->AddComponent<MeshRenderer>();
    const FieldInfo* material = TypeOf<MeshRenderer>()->FindField("material");
    ASSERT_NE(material, nullptr);

    Value v;
    std::string err;
    ASSERT_TRUE(Value::Parse(R"({"color": [1, 0.5, 0.25], "mainTexture": "textures/body.png"})", v, err)) << err;
    // Keeps the reports for the last check. The other two overrides do nothing, since the values
    // read here hold only a colour and a texture path.
    struct Ctx : LoadContext {
        std::vector<std::string> reports;
        void Report(const std::string& m) override { reports.push_back(m); }
        void DeferReference(const std::string&, std::function<bool(Object*, std::string&)>) override {}
        Entity* LoadPrefab(const std::string&) override { return nullptr; }
    } ctx;
    EXPECT_TRUE(material->read(r, v, ctx));
    EXPECT_EQ(r->material.mainTexture.width(), 3);
    // The file gives three numbers and the fourth, alpha, comes out as 1. These fractions are
    // exact in binary, so comparing with == holds.
    EXPECT_EQ(r->material.color, (Color{1, 0.5f, 0.25f, 1}));
    Value back = material->write(r);
    const Value* written = back.find("mainTexture");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->asString(), "textures/body.png");

    // The JSON is well formed, so the failure must come from read, which returns false and also
    // reports through ctx.
    ASSERT_TRUE(Value::Parse(R"({"mainTexture": "textures/nothing.png"})", v, err));
    EXPECT_FALSE(material->read(r, v, ctx));
    EXPECT_FALSE(ctx.reports.empty());
}

}  // namespace
}  // namespace vk::test
