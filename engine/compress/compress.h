// Resumable LZSS decoding of compressed blocks, a limited amount of output per call.
#pragma once

#include "engine/types.h"

// The caller's record of one stream. Set src_pt, dest_pt, dec_length, flags = 0 and the bounds
// (Decompress_Start does all of it) before the first call; dec_length may change between calls.
struct DecompressState {
    u8* src_pt;     // next byte of the compressed stream
    u8* dest_pt;    // next byte of the output
    u32 bytes_left; // output bytes still to come (from the stream header)
    u16 dec_length; // output limit of the next call
    i16 flags;      // 0 not started, 1 running, -1 finished
    // Bounds of the buffers the stream lives in: a stream is outside data and may not read or
    // write outside them. name is the file the stream came from, for the error message.
    const u8* src_end;
    u8* dest_start;
    u8* dest_end;
    const char* name;
};

// Prepares s for a stream of src_size bytes at src, decoded into dest_size bytes at dest.
void Decompress_Start(DecompressState* s, u8* src, i32 src_size, u8* dest, i32 dest_size,
                      u16 dec_length, const char* name);
// Decodes whole groups until at least min(bytes_left, dec_length) bytes came out.
void Decompress(DecompressState* s);
