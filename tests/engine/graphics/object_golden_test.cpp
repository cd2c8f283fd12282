// Whole scenes of 3D objects rasterised into the 8-bit screen buffer and compared with stored
// pictures (tests/engine/graphics/golden/*.png). ARENA_UPDATE_GOLDEN=1 rewrites them.
#include "engine/graphics/subdiv.h"
#include "tests/support/png_image.h"
#include "tests/support/scene.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

namespace {

// Resolved from __FILE__, so the stored pictures are looked up beside this source file, while the
// pictures of a failing test go to the working directory. ARENA_VARIANT is a string literal joined
// in at compile time and keeps the variants' pictures apart.
std::string golden_path(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "golden" /
            (name + "_" ARENA_VARIANT ".png"))
        .string();
}

// A palette for the pictures a failing test writes: hues around the wheel, index 0 black.
void picture_palette(Host_Palette_Entry* p) {
    // The casts keep the low 8 bits, so the channels wrap: index 7 gets red 259 - 256 = 3.
    for (int i = 0; i < 256; i++) {
        p[i] = {(uint8_t)(i * 37), (uint8_t)(i * 91 + 60), (uint8_t)(255 - i * 53), 0};
    }
    // Has to follow the loop, which gives index 0 the colour (0, 60, 255).
    p[0] = {0, 0, 0, 0};
}

// ASSERT_TRUE and GTEST_SKIP return from this function only, not from the calling test, so callers
// make it their last statement.
void expect_screen(const std::string& name) {
    Index_Image actual{
        SCREEN_WIDTH, SCREEN_HEIGHT, {_screenbuffer, _screenbuffer + sizeof _screenbuffer}};
    // Only the presence of the variable is tested: any value, even 0, rewrites the picture and
    // skips the comparison.
    if (std::getenv("ARENA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(Png_Write_Indices(golden_path(name), actual));
        GTEST_SKIP() << "wrote " << golden_path(name);
    }
    Index_Image expected;
    ASSERT_TRUE(Png_Read_Indices(golden_path(name), &expected)) << "missing " << golden_path(name);
    if (expected.width == actual.width && expected.height == actual.height &&
        expected.pixels == actual.pixels)
        return;
    Host_Palette_Entry palette[256];
    picture_palette(palette);
    std::string stem = "golden_" + name + "_" ARENA_VARIANT;
    Png_Write_Colour(stem + "_actual.png", actual, palette);
    Png_Write_Colour(stem + "_expected.png", expected, palette);
    size_t differ = 0;
    // Bounded by both sizes because pictures of different dimensions also get here; the count then
    // covers just the leading pixels they share.
    for (size_t i = 0; i < actual.pixels.size() && i < expected.pixels.size(); i++)
        differ += actual.pixels[i] != expected.pixels[i];
    ADD_FAILURE() << differ << " pixels differ; wrote " << stem << "_actual.png and " << stem
                  << "_expected.png in " << std::filesystem::current_path();
}

void rasterise() {
    // Drawing starts at the last entry and works down to entry 0, so faces in higher slots are
    // painted first and nearer ones cover them.
    DrawOTag(&cdb->ot[otsize - 1]);
}

TEST(ObjectGolden, EveryFaceType) {
    Scene_Init();
    _fcrgb = 40;
    _bcrgb = 20;
    SetFogNearFar(500, 1500, 0);
    Object obj{};
    Create_Object(&obj, Scene_Load(Fixture_Every_Face_Type()));
    ASSERT_EQ(obj.level, 1);
    Scene_View(0, 0, 0);
    Draw_Object(&obj, 1);
    rasterise();
    expect_screen("every_face_type");
}

TEST(ObjectGolden, SubdividedObjects) {
    Scene_Init();
    Object tri{}, quad{};
    Create_Object(&tri, Scene_Load(Fixture_Sub_Triangle()));
    Create_Object(&quad, Scene_Load(Fixture_Sub_Quad()));
    ASSERT_EQ(Subdivide_Shape(&tri), 0);
    ASSERT_EQ(Subdivide_Shape(&quad), 0);
    Matrix m;
    SVector a = {0, 2048, 300, 0}; // turned to face the camera
    Calc_Object_Matrix(&m, &a);
    // Each object gets its own view just before its draw call; both link into one table, which is
    // rasterised once.
    Scene_View(&m, -250, -50, 600);
    Draw_Object(&tri, 2);
    Scene_View(250, 150, -150); // the large quad 150 in front of the camera: squashed
    Draw_Subdiv_Object(&quad);
    rasterise();
    expect_screen("subdivided");
}

TEST(ObjectGolden, SpriteFaces) {
    Scene_Init();
    SVector camera = {100, 0, 256, 0};
    Set_World_View(&camera);
    // 4096 stands for 1.0, so this is the identity without translation.
    world_matrix = {{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}, {0, 0, 0}};
    Object obj{};
    Create_Object(&obj, Scene_Load(Fixture_Sprites()));
    Matrix m;
    SVector a = {0, 40, 0, 0};
    Calc_Object_Matrix(&m, &a);
    Scene_View(&m, 0, -60, -600);
    Draw_Object(&obj, 1);
    rasterise();
    expect_screen("sprite_faces");
}

} // namespace
