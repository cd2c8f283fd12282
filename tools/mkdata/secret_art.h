// Level 12, the hidden team-faces screen: sixteen made-up portraits (FACE00 .. FACE15) with
// pictures of their names (NAME00 .. NAME15) and the two background halves BACKD1 and BACKD2.
#pragma once

#include "tools/mkdata/archive.h"
#include "tools/mkdata/manifest.h"

// Portrait and name-picture sizes, and the backdrop halves' widths (both full height).
constexpr int MK_FACE_W = 120, MK_FACE_H = 112;
constexpr int MK_NAME_W = 140, MK_NAME_H = 24;
constexpr int MK_BACKD1_W = 256, MK_BACKD2_W = 64, MK_BACKD_H = 240;

// Appends the files of LEVC to files. Returns an empty string, or the rule the data would break.
std::string Secret_Level(std::vector<Archive_File>* files, Manifest* manifest);
