/*
 * Serialises texture definitions, and gathers a level's records behind a table of offsets that is
 * patched as each record's place becomes known.
 */
#include "tools/mkdata/level_data.h"

Bytes Texture_Defs_File(const std::vector<Texture_Def_Desc>& defs) {
    Bytes out;
    Put_I32(out, (int32_t)defs.size());
    for (const Texture_Def_Desc& d : defs) {
        // The page fills bits 0-4 and the blend mode bits 5-6: page 5 with blend 1 gives 5 | 32 =
        // 37.
        Put_I16(out, (d.page & 31) | (d.blend & 3) << 5);
        Put_I16(out, 0);
        for (int i = 0; i < 4; i++) {
            Put_U8(out, d.u[i]);
            Put_U8(out, d.v[i]);
        }
    }
    return out;
}

Texture_Def_Desc Texture_Def_Rect(int page, int u, int v, int w, int h) {
    Texture_Def_Desc d;
    d.page = page;
    // Corners are inclusive: u = 16 with w = 16 spans texels 16 to 31.
    const int us[4] = {u, u, u + w - 1, u + w - 1}, vs[4] = {v, v + h - 1, v, v + h - 1};
    for (int i = 0; i < 4; i++) {
        d.u[i] = us[i];
        d.v[i] = vs[i];
    }
    return d;
}

Bytes Level_Data_File(const std::vector<Bytes>& slots) {
    Bytes out(MK_LEVEL_SLOTS * 4, 0);
    const size_t empty_at = out.size();
    Put_U32(out, 0);
    for (int i = 0; i < MK_LEVEL_SLOTS; i++) {
        if (i >= (int)slots.size() || slots[i].empty()) {
            Patch_U32(out, (size_t)i * 4, (uint32_t)empty_at);
            continue;
        }
        // Pad before taking the offset, or it would point at the padding.
        Pad_To(out, 4);
        Patch_U32(out, (size_t)i * 4, (uint32_t)out.size());
        Put_Bytes(out, slots[i]);
    }
    Pad_To(out, 4);
    return out;
}
