/*
 * Reads and writes 8-bit PNGs through libpng. Palette indexes are stored as grey levels, so they
 * come back unchanged, while colour pictures are expanded through a palette first. Both writers
 * share one row routine, and failures are returned as false.
 */
#include "tests/support/png_image.h"

#include <png.h>
#include <cstdio>

namespace {

// Closes the file on every return path, including those after a libpng error.
struct File {
    FILE* f;
    explicit File(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    ~File() {
        if (f) std::fclose(f);
    }
};

// rows is tightly packed, and bytes_per_pixel must agree with colour_type: 1 for grey, 3 for RGB.
bool write_rows(const std::string& path, int width, int height, int colour_type,
                const std::vector<uint8_t>& rows, int bytes_per_pixel) {
    File file(path, "wb");
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is tested first because png may be null, leaving no jump buffer to use. Later libpng
    // errors jump back here with a nonzero value.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, width, height, 8, colour_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++)
        png_write_row(png, rows.data() + (size_t)y * width * bytes_per_pixel);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool Png_Read_Indices(const std::string& path, Index_Image* image) {
    File file(path, "rb");
    if (!file.f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file.f);
    png_read_info(png, info);
    // Each row gets exactly width bytes below; RGB or 16-bit rows would overrun them.
    bool grey8 =
        png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) == 8;
    if (!grey8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Set only once the format is accepted, so a refused file leaves image untouched; an error
    // while reading rows leaves it partly filled.
    image->width = (int)png_get_image_width(png, info);
    image->height = (int)png_get_image_height(png, info);
    image->pixels.assign((size_t)image->width * image->height, 0);
    for (int y = 0; y < image->height; y++)
        png_read_row(png, image->pixels.data() + (size_t)y * image->width, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool Png_Write_Indices(const std::string& path, const Index_Image& image) {
    return write_rows(path, image.width, image.height, PNG_COLOR_TYPE_GRAY, image.pixels, 1);
}

bool Png_Write_Colour(const std::string& path, const Index_Image& image,
                      const Host_Palette_Entry palette[256]) {
    // Pixel 2 fills bytes 6 to 8. A pixel can hold any byte value, so the palette needs all 256
    // entries.
    std::vector<uint8_t> rgb(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); i++) {
        const Host_Palette_Entry& c = palette[image.pixels[i]];
        rgb[i * 3 + 0] = c.red;
        rgb[i * 3 + 1] = c.green;
        rgb[i * 3 + 2] = c.blue;
    }
    return write_rows(path, image.width, image.height, PNG_COLOR_TYPE_RGB, rgb, 3);
}
