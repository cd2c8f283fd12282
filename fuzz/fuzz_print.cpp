// Printing outside text: strings with any bytes and codes reach Print (player names from save
// files), then a few frames of the text effects run over what was laid out.
#include "engine/graphics/draw.h"
#include "engine/graphics/font.h"
#include "engine/graphics/misc.h"
#include "engine/libs/libgtea.h"
#include "engine/system/mem.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

alignas(8) u8 arena[0x40000];

void set_up() {
    TRX_InitHeap(arena, sizeof arena);
    Allocate_OT(1024);
    Init_Primitive_Buffer(0x18000);
    Allocate_Font_Buffers(64, 512, 6);
    for (i32 f = 0; f < 6; f++) {
        for (i32 c = 0; c < FONT_CHARS; c++)
            font_tables[f][c] = {(u8)(c * 3), (u8)(f * 20), (u8)(c % 9 + f), (u8)(c % 7 + 1)};
        font_offsets[f] = {(u8)(f * 7), 0, (i16)f, (i16)f, (i16)(f == 2)};
    }
    for (i32 i = 0; i < 10; i++)
        value[i] = i * 123457 - 600000;
    value[9] = (i32)0x80000000u;
    buffer_num = 0;
    Double_Buffer();
    _globmat = {};
    _globmat.m[0][0] = _globmat.m[1][1] = _globmat.m[2][2] = 4096;
    _globmat.t[2] = 1000;
    _scrz = 500;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Refuse_Quietly();
    try {
        set_up();
        Print_Reset();
        Print_Locate(0, 0, 256);
        // The input, cut at its NULs, is a list of strings, each in a buffer of its own size.
        size_t at = 0;
        while (at <= size) {
            size_t end = at;
            while (end < size && data[end])
                end++;
            std::unique_ptr<char[]> text(new char[end - at + 1]);
            std::memcpy(text.get(), data + at, end - at);
            text[end - at] = 0;
            Print((i32)(end - at) * 37, text.get());
            at = end + 1;
        }
        for (i32 f = 0; f < 4; f++) {
            Double_Buffer();
            Print_Draw();
        }
    } catch (const Refused&) {
    }
    return 0;
}
