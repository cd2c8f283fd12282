/*
 * Turns named rectangles of the texture space into the bytes of a sprite-info file. The whole list
 * is checked before the output is cleared, so a refused list leaves the output untouched. An empty
 * string means success.
 */
#include "tools/mkdata/sprites.h"
#include "tools/mkdata/textures.h"

#include <set>

std::string Sprite_Check(const std::vector<Sprite_Entry>& sprites) {
    std::set<std::string> names;
    for (const Sprite_Entry& s : sprites) {
        if (s.name.empty() || s.name.size() > 9) return "sprite name '" + s.name + "' too long";
        if (!names.insert(s.name).second) return "sprite " + s.name + " twice";
        // A rectangle at row 250 with height 10 ends at row 259, on the next page, and is refused.
        // An image not yet placed fails too, since its x is -1.
        if (s.tw <= 0 || s.th <= 0 || s.tx < 0 || s.ty < 0 || s.tx + s.tw > MK_PAGE_SIDE ||
            s.ty / MK_PAGE_SIDE != (s.ty + s.th - 1) / MK_PAGE_SIDE ||
            s.ty + s.th > MK_TEXTURE_PAGES * MK_PAGE_SIDE)
            return "sprite " + s.name + " is not inside one page";
        if (s.cy < 0 || s.cy >= 64 || s.cx < 0 || s.cx > 255)
            return "sprite " + s.name + " has a bad CLUT";
    }
    return "";
}

Sprite_Entry Sprite_Of_Image(const std::string& name, const Texture_Image& t, int cx, int cy) {
    Sprite_Entry s;
    s.name = name;
    s.tx = t.x;
    s.ty = t.y;
    s.tw = t.w;
    s.th = t.h;
    s.cx = cx;
    s.cy = cy;
    return s;
}

std::string Sprite_Info_File(const std::vector<Sprite_Entry>& sprites, Bytes* out) {
    std::string error = Sprite_Check(sprites);
    if (!error.empty()) return error;
    out->clear();
    Put_I32(*out, (int32_t)sprites.size());
    for (const Sprite_Entry& s : sprites) {
        // Seven 16-bit fields and the 10-byte name make up the 24 bytes.
        Put_I16(*out, s.tx);
        Put_I16(*out, s.ty);
        Put_I16(*out, s.tw);
        Put_I16(*out, s.th);
        Put_I16(*out, s.cx);
        Put_I16(*out, s.cy);
        Put_I16(*out, 8);
        Put_Name(*out, s.name, 10);
    }
    return "";
}
