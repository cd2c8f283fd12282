// Pictures for screen tests: stored expectations are 8-bit grey PNGs holding palette indices;
// a failing test writes what it saw as colour PNGs through the palette for a person to look at.
#pragma once

#include "host/host.h"
#include <cstdint>
#include <string>
#include <vector>

struct Index_Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // one palette index per pixel, rows packed
};

// False when the file is missing or not an 8-bit grey PNG.
bool Png_Read_Indices(const std::string& path, Index_Image* image);
bool Png_Write_Indices(const std::string& path, const Index_Image& image);
bool Png_Write_Colour(const std::string& path, const Index_Image& image,
                      const Host_Palette_Entry palette[256]);
