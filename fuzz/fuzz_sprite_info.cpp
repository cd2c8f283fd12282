// Reading a sprite-info file: its count, names and rectangles come from outside. What the
// loader accepts is then searched and set up as sprites and fonts.
#include "engine/graphics/font.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/sprite.h"
#include "engine/system/mem.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

alignas(8) u8 arena[0x40000];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Refuse_Quietly();
    if (size > 1 << 20) return 0;
    // The file as a load buffer holds it: word aligned, exactly its length.
    std::vector<i32> words((size + 3) / 4 + 1);
    std::memcpy(words.data(), data, size);
    try {
        TRX_InitHeap(arena, sizeof arena);
        Init_Primitive_Buffer(0x8000);
        Allocate_Font_Buffers(8, 64, 6);
        Load_Sprite_Info(words.data(), (i32)size, "LEV0\\LEVEL.SPR");
        for (i32 i = 0; i < num_spies; i++) {
            char name[10];
            std::memcpy(name, g_sprite_info[i].name, sizeof name);
            Sprite spr{};
            spr.x = (i16)(i * 13), spr.y = (i16)(i * 7);
            spr.transparency_on = 1, spr.transparency_type = (char)(i & 3);
            PrimFT4 quad{};
            Setup_Sprite(&quad, name, &spr);
            Modify_Sprite(&quad, &spr, i, i, spr.tw / 2, spr.th / 2);
            Setup_Sprite_T(&quad, "NOSUCHNAME", &spr);
            Setup_Font(name, i % 6, 1);
            Duplicate_Font(i % 6, (i + 1) % 6, name);
        }
    } catch (const Refused&) {
    }
    return 0;
}
