#include "tests/support/golden_screen.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "tests/support/png_image.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

// The folder of the test program: the game's tests run in scratch folders that are removed
// afterwards, so a failure's pictures go next to the build instead.
static std::filesystem::path failure_folder() {
    // The error code overload does not throw; if the link cannot be read, the current folder
    // serves.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

void Expect_Screen_Matches_Golden(const std::string& dir, const std::string& name) {
    const std::string stem = name + "_" ARENA_VARIANT;
    const std::string path = (std::filesystem::path(dir) / "golden" / (stem + ".png")).string();
    Index_Image actual{
        SCREEN_WIDTH, SCREEN_HEIGHT, {_screenbuffer, _screenbuffer + sizeof _screenbuffer}};
    // ARENA_GOLDEN_COLOUR=<folder> also writes each picture in its colours, for looking at.
    if (const char* colour = std::getenv("ARENA_GOLDEN_COLOUR"))
        Png_Write_Colour((std::filesystem::path(colour) / (stem + ".png")).string(), actual,
                         logicalpalette);
    if (std::getenv("ARENA_UPDATE_GOLDEN")) {
        ASSERT_TRUE(Png_Write_Indices(path, actual));
        GTEST_SKIP() << "wrote " << path;
    }
    Index_Image expected;
    ASSERT_TRUE(Png_Read_Indices(path, &expected)) << "missing " << path;
    if (expected.width == actual.width && expected.height == actual.height &&
        expected.pixels == actual.pixels)
        return;
    const std::filesystem::path out = failure_folder();
    const std::string prefix = (out / ("golden_" + stem)).string();
    Png_Write_Colour(prefix + "_actual.png", actual, logicalpalette);
    Png_Write_Colour(prefix + "_expected.png", expected, logicalpalette);
    // Where they differ: the actual picture dimmed, each differing pixel in red.
    Host_Palette_Entry dim[256];
    for (int i = 0; i < 256; i++)
        dim[i] = {(uint8_t)(logicalpalette[i].red / 3), (uint8_t)(logicalpalette[i].green / 3),
                  (uint8_t)(logicalpalette[i].blue / 3), 0};
    dim[255] = {255, 0, 0, 0};
    Index_Image where = actual;
    size_t differ = 0;
    for (size_t i = 0; i < where.pixels.size(); i++) {
        bool differs = i >= expected.pixels.size() || actual.pixels[i] != expected.pixels[i];
        differ += differs;
        where.pixels[i] = differs ? 255 : where.pixels[i] == 255 ? 254 : where.pixels[i];
    }
    Png_Write_Colour(prefix + "_diff.png", where, dim);
    ADD_FAILURE() << differ << " pixels differ; wrote " << prefix << "_actual.png, _expected.png "
                  << "and _diff.png (differing pixels in red)";
}
