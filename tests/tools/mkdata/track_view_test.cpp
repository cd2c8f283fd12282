// The menus' picture of each race level: drawn from the level's own sky, ground and scenery,
// and the very picture the track page and the loading page show.
#include "tools/mkdata/menu_art.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/scenery.h"
#include "tools/mkdata/sky_art.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <set>

namespace {

// The most frequent palette index of rows y0..y1 of a view.
int dominant(const Texture_Image& t, int y0, int y1) {
    std::map<int, int> count;
    for (int y = y0; y <= y1; y++)
        for (int x = 0; x < t.w; x++)
            count[t.pixels[(size_t)(y * t.w + x)]]++;
    int best = -1, n = 0;
    for (const auto& [index, c] : count)
        if (c > n) best = index, n = c;
    return best;
}

TEST(TrackView, EachLevelsPictureShowsItsOwnSkyAboveAndItsGroundBelow) {
    const Palette pal = Palette_Standard();
    const Clut plain = Clut_Identity(pal);
    // The ground's pictures as the scenery draws them near the eye: the normal shade and the
    // two below it (the depth cue of the darker levels), in the colours a keyed picture shows.
    std::set<int> ground;
    for (const Texture_Image& t : Mk_Scenery_Images(pal))
        if (t.name == "GRASS" || t.name == "ASPHALT" || t.name == "KERB" || t.name == "LINE" ||
            t.name == "CONCRETE")
            for (uint8_t texel : t.pixels)
                for (int row = 6; row <= 8; row++) {
                    const Rgb c = pal.colour[plain.row[row][texel]];
                    ground.insert(Palette_Nearest(pal, c.r, c.g, c.b, true));
                }
    const std::vector<Texture_Image>& views = Race_Level_Views();
    ASSERT_EQ(views.size(), 11u);
    std::map<int, int> sky_of;
    for (int level = 1; level <= 11; level++) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const Texture_Image& v = views[(size_t)(level - 1)];
        ASSERT_EQ(v.w, 128);
        ASSERT_EQ(v.h, 96);
        for (uint8_t p : v.pixels)
            ASSERT_NE(p & 15, 0) << "a colour the keyed picture leaves out";
        const Texture_Image sky_image = Mk_Sky_Image(level, pal);
        const std::set<int> sky(sky_image.pixels.begin(), sky_image.pixels.end());
        const int above = dominant(v, 12, 30), below = dominant(v, 80, 95);
        EXPECT_TRUE(sky.count(above)) << "sky " << above;
        EXPECT_TRUE(ground.count(below)) << "ground " << below;
        sky_of[level] = above;
    }
    // The night of Liberty City and the haze of Black Sail Valley are not Pine Hills' day.
    EXPECT_NE(sky_of[6], sky_of[1]);
    EXPECT_NE(sky_of[3], sky_of[1]);
}

// The track page's picture of each level (the sprite TRACKnn, by level) is its view under
// the name plate of the picture, inside its frame.
TEST(TrackView, TheTrackPagesPicturesAreTheLevelsViews) {
    const Palette pal = Palette_Standard();
    std::vector<Texture_Image> images;
    std::vector<Menu_Sprite> sprites;
    const std::vector<Texture_Image>& views = Race_Level_Views();
    ASSERT_EQ(Menu_Art(pal, &images, &sprites, views), "");
    for (int level = 1; level <= 11; level++) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        char name[12];
        std::snprintf(name, sizeof name, "TRACK%02d", level);
        const Texture_Image* picture = nullptr;
        for (const Menu_Sprite& s : sprites)
            if (s.name == name)
                for (const Texture_Image& t : images)
                    if (t.name == s.image) picture = &t;
        ASSERT_NE(picture, nullptr);
        const Texture_Image& v = views[(size_t)(level - 1)];
        int differ = 0;
        for (int y = 11; y < 95; y++)
            for (int x = 1; x < 127; x++)
                differ += picture->pixels[(size_t)(y * 128 + x)] != v.pixels[(size_t)(y * 128 + x)];
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
