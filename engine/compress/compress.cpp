// LZSS: groups of a flag byte and eight items, a set bit a literal byte, a clear bit a 12-bit
// window offset and a 4-bit length (3..18) copied byte by byte from the output itself.
#include "engine/compress/compress.h"
#include "engine/system/debug.h"

#include <cstdio>

static void stream_error(const DecompressState* s, const char* what) {
    static char message[160];
    std::snprintf(message, sizeof message, "%s: %s", s->name ? s->name : "compressed stream", what);
    System_Error("Decompress:", message, "compress/compress", __LINE__);
}

// The stream header is not read here: flags 0 makes the first Decompress call do it. A negative
// size counts as zero.
void Decompress_Start(DecompressState* s, u8* src, i32 src_size, u8* dest, i32 dest_size,
                      u16 dec_length, const char* name) {
    s->src_pt = src;
    s->dest_pt = dest;
    s->bytes_left = 0;
    s->dec_length = dec_length;
    s->flags = 0;
    s->src_end = src + (src_size > 0 ? src_size : 0);
    s->dest_start = dest;
    s->dest_end = dest + (dest_size > 0 ? dest_size : 0);
    s->name = name;
}

void Decompress(DecompressState* s) {
    u8* src = s->src_pt;
    u8* dest = s->dest_pt;
    const u8* src_end = s->src_end;
    // The first call takes the output size, low byte first; later calls resume from the saved
    // pointers. With dec_length 0 this call reads the header and decodes nothing.
    if (s->flags == 0) {
        if (src_end - src < 4) stream_error(s, "stream shorter than its header");
        u32 size = (u32)src[0] | (u32)src[1] << 8 | (u32)src[2] << 16 | (u32)src[3] << 24;
        if (dest < s->dest_start || (i64)size > s->dest_end - dest)
            stream_error(s, "stream larger than its output");
        s->bytes_left = size;
        src += 4;
        s->flags = 1;
    }
    // The output ends where the header says; nothing is written past it.
    u8* out_end = dest + s->bytes_left;
    u32 limit = s->bytes_left < s->dec_length ? s->bytes_left : s->dec_length;
    u32 produced = 0;
    // Tested only between groups, as the state keeps no half-used flag byte. A call can pass
    // dec_length by up to 143 bytes: one byte short of it, eight copies of 18 add 144.
    while (produced < limit) {
        if (src >= src_end) stream_error(s, "stream runs past its input");
        u32 flag_byte = *src++;
        for (int item = 0; item < 8; item++, flag_byte >>= 1) {
            if (flag_byte & 1) {
                if (src >= src_end) stream_error(s, "stream runs past its input");
                if (dest >= out_end) stream_error(s, "stream writes past its output");
                *dest++ = *src++;
                produced++;
                continue;
            }
            if (src_end - src < 2) stream_error(s, "stream runs past its input");
            u32 b0 = src[0], b1 = src[1];
            src += 2;
            // Bytes F0 F2 give offset 0xFF0 (4080) and length 5, so back is 16; offset 0 reaches
            // the full 4096 back.
            u32 offset = b0 | (b1 & 0xF0) << 4;
            u32 length = (b1 & 0x0F) + 3;
            u32 back = 4096 - offset;
            if (dest - s->dest_start < (i64)back)
                stream_error(s, "stream reaches before its start");
            if (out_end - dest < (i64)length) stream_error(s, "stream writes past its output");
            const u8* from = dest - back;
            // Source and output may overlap: back 1 with length 5 repeats the last byte five
            // times, so the copy must run forward bytewise.
            for (u32 i = 0; i < length; i++)
                *dest++ = *from++;
            produced += length;
        }
    }
    s->src_pt = src;
    s->dest_pt = dest;
    s->bytes_left -= produced;
    // A stream of size 0 finishes on its first call; calls after the finish decode nothing.
    if (s->bytes_left == 0) s->flags = -1;
}
