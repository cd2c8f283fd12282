// Texture pages: images placed in the 32 pages of 256 x 256 texels and written as a level's
// texture files (the first with the count and the header table, all with the pixel data).
#pragma once

#include "tools/mkdata/writers.h"

constexpr int MK_TEXTURE_PAGES = 32;
constexpr int MK_PAGE_SIDE = 256;

struct Texture_Image {
    std::string name;
    int w = 0, h = 0;   // w even: the upload copies two texels at a time
    Bytes pixels;       // w x h texel values, row after row
    int x = -1, y = -1; // column 0..255 and global row (page x 256 + v) once placed
};

// Shelf packing inside the pages first_page.. first_page + pages - 1; an image never crosses a
// page. Images already placed (x >= 0) are kept where they are and packed around.
std::string Texture_Pack(std::vector<Texture_Image>& images, int first_page, int pages);

// The texture files: TX0 holds the count and the headers; a file is closed before a texture
// that would take it past max_file_bytes (every file ends on a texture boundary).
std::string Texture_Files(const std::vector<Texture_Image>& images, size_t max_file_bytes,
                          std::vector<Bytes>* files);

// Nothing of the images overlaps, each is even-wide, inside one page and inside the space.
std::string Texture_Check(const std::vector<Texture_Image>& images);
