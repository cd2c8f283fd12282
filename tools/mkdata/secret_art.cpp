/*
 * Paints the pictures of a screen made of sprites alone, packs them into texture pages and turns
 * them into one level's files. A single list of images runs through the whole job: the drawing
 * steps fill it, packing comes next, and the sprite entries, manifest lines and texture
 * definitions then read each image's place from it. Every step that can fail returns its message
 * at once, and the files are appended only after the last check, so an error leaves the caller's
 * file list as it was.
 */
#include "tools/mkdata/secret_art.h"
#include "tools/mkdata/canvas.h"
#include "tools/mkdata/checks.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/sprites.h"
#include "tools/mkdata/stats_art.h"

#include <cstdio>

namespace {

// Made-up people: nobody real is named.
const char* const team_names[16] = {
    "ADA QUILL",  "BRAM OKORO", "CASS VENN",  "DORIAN PIKE", "EDIE MARSH", "FINN ARLO",
    "GRETA SOLE", "HUGO TANN",  "IVY LARKIN", "JUDE MERROW", "KAI BELLOW", "LENA FROST",
    "MILO REED",  "NELL VARGA", "OTTO BRISK", "PIA CALDER",
};

} // namespace

std::string Secret_Level(std::vector<Archive_File>* files, Manifest* manifest) {
    const Palette pal = Palette_Standard();
    std::vector<Texture_Image> tex;

    // The backdrop: a dusk gradient with a horizon band, cut into the two halves.
    Canvas whole(pal, "BACKDROP", MK_BACKD1_W + MK_BACKD2_W, MK_BACKD_H);
    // Multiplying before dividing keeps blue rising smoothly in whole numbers: row 0 has 56, and
    // row 239 has 56 + 28680 / 240 = 175.
    for (int y = 0; y < MK_BACKD_H; y++)
        whole.fill(0, y, whole.img.w, 1,
                   whole.ink(16 + y / 4, 16 + y / 6, 56 + y * 120 / MK_BACKD_H));
    whole.fill(0, 150, whole.img.w, 4, whole.ink(248, 200, 40));
    whole.centred(8, 2, "THE TEAM", whole.ink(248, 248, 248));
    Canvas left(pal, "BACKD1", MK_BACKD1_W, MK_BACKD_H),
        right(pal, "BACKD2", MK_BACKD2_W, MK_BACKD_H);
    // Cutting a finished picture keeps the gradient, band and title continuous across the seam.
    // Column 255 is the last of the left half; column 256 becomes column 0 of the right.
    for (int y = 0; y < MK_BACKD_H; y++)
        for (int x = 0; x < whole.img.w; x++) {
            uint8_t p = whole.img.pixels[(size_t)y * whole.img.w + x];
            if (x < MK_BACKD1_W)
                left.img.pixels[(size_t)y * MK_BACKD1_W + x] = p;
            else
                right.img.pixels[(size_t)y * MK_BACKD2_W + x - MK_BACKD1_W] = p;
        }
    // The halves must stay first in the list: the definition loop further down takes them as
    // tex[0] and tex[1].
    tex.push_back(left.img);
    tex.push_back(right.img);

    // The same k numbers a portrait and its name plate, which pairs them. After the two halves,
    // FACE k sits at 2 + 2k and NAME k at 3 + 2k, so NAME03 is entry 9.
    for (int k = 0; k < 16; k++) {
        char name[24];
        std::snprintf(name, sizeof name, "FACE%02d", k);
        tex.push_back(Face_Picture(pal, name, MK_FACE_W, MK_FACE_H, k + 5, false));
        std::snprintf(name, sizeof name, "NAME%02d", k);
        Canvas plate = framed(pal, name, MK_NAME_W, MK_NAME_H, {24, 24, 56}, {200, 200, 216}, 1);
        plate.centred(8, 1, team_names[k], plate.ink(248, 248, 248));
        tex.push_back(plate.img);
    }
    // Has to come before anything that reads an image's x and y, which the sprite entries,
    // manifest lines and definitions all do.
    std::string error = Texture_Pack(tex, 0, 8);
    if (!error.empty()) return "LEVC textures: " + error;
    std::vector<Bytes> tx_files;
    error = Texture_Files(tex, 256 * 1024, &tx_files);
    if (!error.empty()) return "LEVC texture files: " + error;

    std::vector<Sprite_Entry> sprites;
    for (const Texture_Image& t : tex) {
        sprites.push_back(Sprite_Of_Image(t.name, t, 0, 0));
        Manifest_Add(*manifest, "sprite",
                     "LEVC\\LEVEL.SPR " + t.name + " " + std::to_string(t.x) + " " +
                         std::to_string(t.y) + " " + std::to_string(t.w) + " " +
                         std::to_string(t.h) + " 0 0");
    }
    Bytes spr;
    error = Sprite_Info_File(sprites, &spr);
    if (!error.empty()) return "LEVC\\LEVEL.SPR: " + error;

    // The level data holds only the texture definitions (the backdrop's halves); the screen
    // draws sprites alone.
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    std::vector<Texture_Def_Desc> defs;
    // An image's y counts down through the pages as one tall column, so the quotient is its page
    // and the remainder its row within that page.
    for (int k = 0; k < 2; k++)
        defs.push_back(Texture_Def_Rect(tex[k].y / MK_PAGE_SIDE, tex[k].x, tex[k].y % MK_PAGE_SIDE,
                                        tex[k].w, tex[k].h));
    slots[MK_SLOT_TEXTURE_DEFS] = Texture_Defs_File(defs);
    Bytes dat = Level_Data_File(slots);
    Bytes pal_file = Palette_File(pal), clt = Clut_File({Clut_Identity(pal)});

    // The load holds pointers to tx_files, dat and spr, so these must stay alive and unchanged
    // until the check has run.
    Level_Load load;
    load.level = "LEVC";
    for (const Bytes& t : tx_files)
        load.textures.push_back(&t);
    load.kept = {&dat, &spr};
    error = Check_Level_Buffer(load);
    if (!error.empty()) return "LEVC: " + error;

    for (size_t i = 0; i < tx_files.size(); i++)
        files->push_back({"LEVC\\LEVEL.TX" + std::to_string(i), tx_files[i]});
    files->push_back({"LEVC\\LEVEL.PAL", pal_file});
    files->push_back({"LEVC\\LEVEL.CLT", clt});
    files->push_back({"LEVC\\LEVEL.DAT", dat});
    files->push_back({"LEVC\\LEVEL.SPR", spr});
    Manifest_Add(*manifest, "level", "LEVC secret");
    return "";
}
