// Checks of the data set as a whole before it is written: what the loaders rely on but no
// single writer can see.
#pragma once

#include "tools/mkdata/archive.h"

// The files of one level as the queue loads them: the texture files, then the kept files
// (level data, sprite-info file), then the files parsed and dropped (the font bank).
struct Level_Load {
    std::string level;
    std::vector<const Bytes*> textures;
    std::vector<const Bytes*> kept;
    std::vector<const Bytes*> parsed;
};

// Every file the queue reads fits in the level buffer behind what earlier files kept.
std::string Check_Level_Buffer(const Level_Load& load);
// The names a run of the game opens are all in the archive.
std::string Check_Names_Present(const std::vector<Archive_File>& files,
                                const std::vector<std::string>& names);

constexpr size_t LEVEL_BUFFER_BYTES = 524288;
constexpr size_t CLUT_SPACE_BYTES = 262144;
