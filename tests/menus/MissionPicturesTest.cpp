// The mission list's pictures: each entry of the real menu names the picture of its own level
// (written by tools/mission_pictures), the picture decodes and shows a scene rather than a flat
// frame, and opening the entry puts that picture behind the pop-up.
#include <stb_image.h>  // Required for: stbi_load [decoding what a windowed run would draw]

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "MenuFixture.h"
#include "core/SavedKeys.h"
#include "menus/MissionDetail.h"
#include "menus/MissionSelection.h"
#include "platform/ui/Image.h"

namespace vk::test {
namespace {

/// Share of the pixels of a decoded picture that stand out from a neighbour (right or below)
/// by more than 8 grey levels: the edges of things. -1 when it does not decode.
double EdgeShare(const std::filesystem::path& file, int* width, int* height) {
    int n = 0;
    stbi_uc* px = stbi_load(file.c_str(), width, height, &n, 3);
    if (!px) return -1.0;
    const int w = *width, h = *height;
    auto grey = [&](int x, int y) {
        const stbi_uc* p = px + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
        return (p[0] + p[1] + p[2]) / 3.0;
    };
    long edges = 0;
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x + 1 < w; ++x)
            if (std::abs(grey(x, y) - grey(x + 1, y)) > 8.0 || std::abs(grey(x, y) - grey(x, y + 1)) > 8.0) ++edges;
    stbi_image_free(px);
    return w > 1 && h > 1 ? double(edges) / double((w - 1) * (h - 1)) : 0.0;
}

TEST_F(MenuTest, EveryMissionEntryShowsThePictureOfItsOwnLevel) {
    SaveStore::SetInt(SavedKeys::LevelsCleared, 20);
    SaveStore::SetInt(SavedKeys::UnlockedMission, 20);
    SaveStore::SetInt(SavedKeys::StartCashAwarded, 1);
    OpenMenu();
    ClickAt("Canvas/MainMenu/Play");
    ClickAt("Canvas/MissionSelection/Campaign2");
    auto* list = FindFirst<MissionSelection>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->missions.size(), 20u);
    Image* background = list->missionPopUp.bgImage.get();
    ASSERT_NE(background, nullptr);
    std::set<std::string> pictures;
    for (int n = 1; n <= 20; ++n) {
        MissionDetail* entry = list->missions[std::size_t(n - 1)].get();
        ASSERT_NE(entry, nullptr) << "entry " << n;
        EXPECT_EQ(entry->no, n);
        char want[64];
        std::snprintf(want, sizeof want, "textures/missions/mission_%02d.png", n);
        EXPECT_EQ(entry->bgSprite.name(), want) << "mission " << n;
        ASSERT_TRUE(entry->bgSprite) << want << " is missing or not a picture: run tools/mission_pictures";
        int w = 0, h = 0;
        const double edges = EdgeShare(world.assetsDir() / want, &w, &h);
        EXPECT_EQ(w, 240) << want;
        EXPECT_EQ(h, 115) << want;
        // A level has outlines; a frame of fog, a blank render or a flat colour has none.
        EXPECT_GT(edges, 0.005) << want << " shows no scene";
        pictures.insert(want);

        ClickAt("Canvas/LevelSelection2/List/Mission" + std::to_string(n));
        EXPECT_EQ(list->currentMission, n);
        EXPECT_EQ(background->sprite, entry->bgSprite) << "the pop-up of mission " << n << " shows "
                                                        << background->sprite.name();
        StepSeconds(0.5f);
        ClickAt("Canvas/LevelSelection2/MissionPopUp/Close");
    }
    EXPECT_EQ(pictures.size(), 20u) << "each mission a picture of its own";
}

}  // namespace
}  // namespace vk::test
