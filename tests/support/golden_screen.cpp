#include "tests/support/golden_screen.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "tests/support/png_image.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

void Expect_Screen_Matches_Golden(const std::string& dir, const std::string& name) {
    const std::string stem = name + "_" ARENA_VARIANT;
    const std::string path = (std::filesystem::path(dir) / "golden" / (stem + ".png")).string();
    Index_Image actual{
        SCREEN_WIDTH, SCREEN_HEIGHT, {_screenbuffer, _screenbuffer + sizeof _screenbuffer}};
    if (std::getenv("ARENA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(Png_Write_Indices(path, actual));
        GTEST_SKIP() << "wrote " << path;
    }
    Index_Image expected;
    ASSERT_TRUE(Png_Read_Indices(path, &expected)) << "missing " << path;
    if (expected.width == actual.width && expected.height == actual.height &&
        expected.pixels == actual.pixels)
        return;
    Png_Write_Colour("golden_" + stem + "_actual.png", actual, logicalpalette);
    Png_Write_Colour("golden_" + stem + "_expected.png", expected, logicalpalette);
    size_t differ = 0;
    for (size_t i = 0; i < actual.pixels.size() && i < expected.pixels.size(); i++)
        differ += actual.pixels[i] != expected.pixels[i];
    ADD_FAILURE() << differ << " pixels differ; wrote golden_" << stem << "_actual.png and golden_"
                  << stem << "_expected.png in " << std::filesystem::current_path();
}
