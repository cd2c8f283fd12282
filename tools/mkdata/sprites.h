// Sprite-info files: a count and 24-byte records naming rectangles of the texture space.
#pragma once

#include "tools/mkdata/writers.h"

struct Sprite_Entry {
    std::string name;                   // at most 9 characters
    int tx = 0, ty = 0, tw = 0, th = 0; // column in the page, global row, size
    int cx = 0, cy = 0;                 // CLUT column, CLUT id
};

struct Texture_Image;
// The sprite of a packed image's whole rectangle.
Sprite_Entry Sprite_Of_Image(const std::string& name, const Texture_Image& t, int cx, int cy);

// Names unique and short enough, each rectangle inside one page.
std::string Sprite_Check(const std::vector<Sprite_Entry>& sprites);
std::string Sprite_Info_File(const std::vector<Sprite_Entry>& sprites, Bytes* out);
