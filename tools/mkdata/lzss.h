// The LZSS encoder of compressed blocks: a u32 output size, then groups of a flag byte and
// exactly eight items (set bit: a literal; clear bit: a 12-bit window offset and a length of
// 3..18 taken from the output 1..4096 bytes back).
#pragma once

#include "tools/mkdata/writers.h"

// Encodes data into whole groups. The groups produce exactly the data when its parse can be
// made a multiple of eight items, else the data and up to seven zero bytes behind it; the
// header holds the size produced. No reference reaches before the start.
Bytes Lzss_Encode(const Bytes& data);

// Decodes a whole stream, checking that it stays inside itself and its output; for the
// generator's own checks.
std::string Lzss_Decode(const Bytes& stream, Bytes* out);
