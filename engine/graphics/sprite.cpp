// Sprites from sprite-info files: publishing a file, searching it by name and building the
// sprite records and screen quads.
#include "engine/graphics/sprite.h"
#include "engine/system/debug.h"

#include <cstdio>
#include <cstring>

// Points into the caller's buffer, just past the count word; the records are not copied. It is
// null, with a count of 0, until a load succeeds, so an earlier search finds nothing.
Sprite_Info* g_sprite_info = nullptr;
i32 num_spies = 0;

// A record below 0 marks a fault of the file as a whole and leaves the number out.
// Load_Sprite_Info has no return after its calls, so this must not come back.
[[noreturn]] static void bad_sprite_file(const char* file_name, const char* fault, i32 record) {
    char message[160];
    if (record >= 0)
        std::snprintf(message, sizeof message, "%s: sprite %d: %s", file_name, (int)record, fault);
    else
        std::snprintf(message, sizeof message, "%s: %s", file_name, fault);
    System_Error("Load_Sprite_Info", message, __FILE__, __LINE__);
}

// What is wrong with one record, or null. A sprite lies inside one texture page of the
// texture space and names a CLUT of the CLUT space.
static const char* sprite_fault(const Sprite_Info* s) {
    if (!std::memchr(s->name, 0, sizeof s->name)) return "name not terminated";
    if (s->tx < 0 || s->tw < 0 || s->tx + s->tw > 256) return "columns outside its page";
    if (s->ty < 0 || s->ty / 256 >= TEXTURE_PAGES) return "page outside the texture space";
    // ty holds page and row together: 700 is page 2, row 188, so th may be at most 68 before the
    // sprite would run into page 3.
    if (s->th < 0 || (s->ty & 255) + s->th > 256) return "rows outside its page";
    // A CLUT takes 16 rows, so the 1024 rows allow ids 0 to 63.
    if (s->cy < 0 || s->cy >= CLUT_ROWS / 16) return "CLUT outside the CLUT space";
    return nullptr;
}

void Load_Sprite_Info(i32* buffer, i32 length, const char* file_name) {
    if (!buffer || length < 4) bad_sprite_file(file_name, "shorter than its count", -1);
    i32 count;
    std::memcpy(&count, buffer, 4);
    // Dividing the space left, rather than multiplying the count, cannot overflow on a huge count.
    // A length of 100 leaves 96 bytes, room for 4 records of 24; spare bytes at the end are
    // accepted.
    if (count < 0 || count > (length - 4) / (i32)sizeof(Sprite_Info))
        bad_sprite_file(file_name, "sprite count exceeds the file", -1);
    Sprite_Info* info = (Sprite_Info*)(buffer + 1);
    for (i32 i = 0; i < count; i++) {
        const char* fault = sprite_fault(&info[i]);
        if (fault) bad_sprite_file(file_name, fault, i);
    }
    num_spies = count;
    g_sprite_info = info;
}

// The terminator takes part in the comparison, so "ab" does not match "abc", and a name of ten or
// more characters matches no record.
Sprite_Info* Search_For_Sprite(const char* name) {
    for (i32 i = 0; i < num_spies; i++)
        if (std::strncmp(g_sprite_info[i].name, name, sizeof g_sprite_info[i].name) == 0)
            return &g_sprite_info[i];
    return nullptr;
}

void Init_Sprite(PrimFT4* quad, const char* name, Sprite* spr) {
    const Sprite_Info* info = Search_For_Sprite(name);
    if (!info) {
        // The placeholder leaves the quad's code and colour as the caller had them.
        if (quad) {
            quad->x0 = 0, quad->y0 = 0, quad->x1 = 10, quad->y1 = 0;
            quad->x2 = 0, quad->y2 = 10, quad->x3 = 10, quad->y3 = 10;
            quad->u0 = 0, quad->v0 = 0, quad->u1 = 10, quad->v1 = 0;
            quad->u2 = 0, quad->v2 = 10, quad->u3 = 10, quad->v3 = 10;
            quad->tpage = 0;
            quad->clut = 0;
        }
        spr->tpage = 0, spr->clut = 0;
        spr->u = 0, spr->v = 0;
        spr->tw = 10, spr->th = 10;
        spr->cx = 0, spr->cy = 0;
        spr->bit_depth = 0;
        return;
    }
    const i32 S = SCREEN_SCALE;
    i32 page = info->ty / 256;
    u8 u = (u8)info->tx, v = (u8)(info->ty & 255);
    u8 w1 = (u8)(info->tw - 1), h1 = (u8)(info->th - 1);
    // The page is below 32 and fills bits 0-4, leaving bits 5-6 free for the mode: page 3 with
    // mode 1 gives 35.
    i16 tpage = (i16)(page | (spr->transparency_type << 5));
    if (quad) {
        quad->u0 = u, quad->v0 = v;
        quad->u1 = (u8)(u + w1), quad->v1 = v;
        quad->u2 = u, quad->v2 = (u8)(v + h1);
        quad->u3 = (u8)(u + w1), quad->v3 = (u8)(v + h1);
        quad->x0 = (i16)(S * spr->x), quad->y0 = (i16)(S * spr->y);
        // The corner is the last pixel covered, not one past it: with S at 2, x 10 and tw 32 it is
        // 20 + 64 - 1 = 83.
        quad->x1 = (i16)(S * spr->x + S * info->tw - 1), quad->y1 = quad->y0;
        quad->x2 = quad->x0, quad->y2 = (i16)(S * spr->y + S * info->th - 1);
        quad->x3 = quad->x1, quad->y3 = quad->y2;
        quad->tpage = (u16)tpage;
        quad->clut = (u16)info->cy;
        // transparency_on sets bit 1, turning code 0x2C into 0x2E, for example, which is
        // dispatched to poly_ft4_trans. Bits already set stay set.
        quad->code = (u8)(quad->code | (spr->transparency_on * 2) | spr->shading);
        quad->r0 = spr->colour.r, quad->g0 = spr->colour.g, quad->b0 = spr->colour.b;
    }
    spr->u = u, spr->v = v;
    spr->bit_depth = 0;
    spr->tpage = tpage;
    spr->tw = (u8)info->tw, spr->th = (u8)info->th;
    spr->clut = info->cy;
    spr->cx = info->cx, spr->cy = info->cy;
}

void Setup_Sprite(PrimFT4* quad, const char* name, Sprite* spr) {
    // The code has to be stored before Init_Sprite, which only ORs flags into it; this also drops
    // flags left from an earlier set-up.
    if (quad) quad->code = PRIM_FT4;
    Init_Sprite(quad, name, spr);
}

void Setup_Sprite_T(PrimFT4* quad, const char* name, Sprite* spr) {
    if (quad) quad->code = PRIM_FT4_KEYED;
    Init_Sprite(quad, name, spr);
}

void Modify_Sprite(PrimFT4* quad, Sprite* spr, i32 du, i32 dv, i32 w, i32 h) {
    const i32 S = SCREEN_SCALE;
    // Offsets count from the sprite's own u and v, which stay unchanged, so repeated calls do not
    // add up. The quad must already be set up, as its top-left corner is read below.
    u8 u = (u8)(spr->u + du), v = (u8)(spr->v + dv);
    quad->u0 = u, quad->v0 = v;
    quad->u1 = (u8)(u + w), quad->v1 = v;
    quad->u2 = u, quad->v2 = (u8)(v + h);
    quad->u3 = (u8)(u + w), quad->v3 = (u8)(v + h);
    quad->x1 = quad->x3 = (i16)(quad->x0 + S * w);
    quad->y2 = quad->y3 = (i16)(quad->y0 + S * h);
}
