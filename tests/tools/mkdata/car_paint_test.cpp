/*
 * Builds the generated car paint in memory and checks that its sprites, CLUT ids, texel ranges and
 * detached panels agree with one another. The first two tests start from packed(), which makes
 * images, packs them and derives sprites in that order, and each works on its own copy. The third
 * uses no sprites: it makes the two loose parts from a fixed rectangle and follows each face
 * through its texture index to the definition it shows.
 */
#include "tools/mkdata/car_paint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

namespace {

struct Packed {
    std::vector<Texture_Image> images;
    std::map<std::string, Sprite_Entry> sprites;
};

Packed packed() {
    Packed p;
    Mk_Car_Images(&p.images);
    // The sprites below are taken from the images after packing. A failed step is reported but
    // does not stop the rest: ASSERT needs a void function, and this one returns a value.
    EXPECT_EQ(Texture_Pack(p.images, 0, 4), "");
    std::vector<Sprite_Entry> sprites;
    EXPECT_EQ(Mk_Car_Sprites(p.images, &sprites), "");
    EXPECT_EQ(Sprite_Check(sprites), "");
    // Keyed by name, so of two entries with the same name the later one would remain.
    for (const Sprite_Entry& s : sprites)
        p.sprites[s.name] = s;
    return p;
}

// Pads to the width the format asks for: "DR%02dA" with 5 gives DR05A. The buffer holds 15
// characters; longer names would be cut.
std::string name(const char* format, int number) {
    char text[16];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// One CLUT id per car number with a paint kind per column; the player's class sets and the two
// bays have ids of their own; every door of every number, the car 88 door among them.
TEST(Mkdata, CarPaintSpritesNameEachNumbersCluts) {
    Packed p = packed();
    // Counts before indexing, because operator[] on a map adds a blank entry for a missing name
    // and would hide the loss.
    auto cy = [&](const std::string& n) {
        EXPECT_EQ(p.sprites.count(n), 1u) << n;
        return p.sprites[n].cy;
    };
    std::set<int> ids;
    for (int car = 0; car < MK_CARS; car++) {
        const int n = MK_CAR_NUMBERS[car], id = cy(name("DR%02dA", n));
        EXPECT_TRUE(ids.insert(id).second) << n;
        EXPECT_EQ(cy(name("DR%02dB", n)), id);
        EXPECT_EQ(cy(name("DR%02dC", n)), id);
        // This car has doors but no CLUT sprites, so absence is tested with count; cy() would
        // report it as an error.
        if (car == MK_MODEL_CAR) {
            EXPECT_EQ(p.sprites.count("CLUT88B"), 0u);
            continue;
        }
        // The order is that of the columns, not of the letters: B comes before A and D before C.
        // With columns 16 wide, SMCL%02dA at k = 6 starts at 96 and the doors follow at 112.
        const char* kinds[7] = {"CLUT%02dB", "CLUT%02dA", "CLUT%02dD", "CLUT%02dC",
                                "CLUT%02dE", "SMCL%02dB", "SMCL%02dA"};
        for (int k = 0; k < 7; k++) {
            EXPECT_EQ(cy(name(kinds[k], n)), id) << kinds[k];
            EXPECT_EQ(p.sprites[name(kinds[k], n)].cx, MK_PAINT_COLUMN * k) << kinds[k];
        }
        EXPECT_EQ(p.sprites[name("DR%02dA", n)].cx, MK_PAINT_COLUMN * 7);
    }
    for (int set : {3, 2}) {
        const int id = cy(name("P1D1T%d", set));
        EXPECT_TRUE(ids.insert(id).second) << set;
        for (const char* k : {"CLT01B%d", "CLT01A%d", "CLT01D%d", "CLT01C%d", "CLT01E%d"})
            EXPECT_EQ(cy(name(k, set)), id) << k;
    }
    for (const char* bay : {"ENGINE", "BOOT"})
        EXPECT_TRUE(ids.insert(cy(bay)).second) << bay;
    // The set is sorted, so its last id is the largest and bounds them all.
    EXPECT_LT(*ids.rbegin(), MK_CLUT_IDS);
    // The expected size counts this first CLUT too, so an id below it indexes a CLUT that was
    // made.
    std::vector<Clut> cluts(1);
    Mk_Car_Cluts(Palette_Standard(), &cluts);
    EXPECT_EQ((int)cluts.size(), MK_PAINT_CLUTS_END);
    EXPECT_LT(*ids.rbegin(), MK_PAINT_CLUTS_END);
}

// The stages of each panel are rectangles of one size; their texels and the doors' keep to
// their paint kind's columns, as the debris sprites BON88A and BON88B do.
TEST(Mkdata, PanelStagesAreSameSizedInTheirKindsColumns) {
    Packed p = packed();
    const struct {
        std::vector<std::string> stages;
        int column;
    } tables[] = {
        {{"FRNT88A", "FRNT88B", "FRNT88C", "FRNT88D", "FRNT88E"}, 16},
        {{"FRWN88A", "FRWN88B", "FRWN88C", "FRWN88D", "FRWN88E"}, 16},
        {{"BKWN88A", "BKWN88B", "BKWN88C", "BKWN88D", "BKWN88E"}, 16},
        {{"BUMP88A", "BUMP88B", "BUMP88C", "BUMP88D", "BUMP88E"}, 16},
        {{"BON88A", "BON88B", "BON88C", "ENGINE"}, 0},
        {{"ROOF88A", "ROOF88B", "ROOF88C"}, 0},
        {{"BOOT88A", "BOOT88B", "BOOT88C", "BOOT"}, 0},
        {{"DR13A", "DR13B", "DR13C"}, 112},
        {{"DR88A", "DR88B", "DR88C"}, 112},
    };
    for (const auto& t : tables) {
        const Sprite_Entry& a = p.sprites[t.stages[0]];
        for (const std::string& s : t.stages) {
            SCOPED_TRACE(s);
            ASSERT_EQ(p.sprites.count(s), 1u);
            EXPECT_EQ(p.sprites[s].tw, a.tw);
            EXPECT_EQ(p.sprites[s].th, a.th);
            EXPECT_EQ(p.sprites[s].cx, t.column);
            // A texel must lie in the 16 entries from the column on: 112 to 127 for doors.
            for (const Texture_Image& image : p.images)
                if (image.name == s)
                    for (uint8_t texel : image.pixels) {
                        EXPECT_GE(texel, t.column);
                        EXPECT_LT(texel, t.column + 16);
                    }
        }
    }
    // The bays share size and column with the panels they replace, so the CLUT id must tell them
    // apart.
    EXPECT_NE(p.sprites["ENGINE"].cy, p.sprites["BON88A"].cy);
    EXPECT_NE(p.sprites["BOOT"].cy, p.sprites["BOOT88A"].cy);
}

// The detached bonnet and boot lid are centred on their launch points and have, on each side,
// the faces that their paint lists address.
TEST(Mkdata, DetachedPartsAreCentredWithTheirPaintedFaces) {
    std::vector<Texture_Def_Desc> defs;
    // Page 1, corner (32, 64), 32 wide and 16 high: u runs from 32 to 63 and v from 64 to 79, the
    // limits tested below.
    const Mk_Car_Skin::Rect rect = {1, 32, 64, 32, 16};
    const struct {
        Shape_Desc shape;
        int tris, quads;
    } parts[] = {{Mk_Bonnet_Part(rect, 19, &defs), 2 * 16, 2 * 4},
                 {Mk_Boot_Part(rect, 19, &defs), 0, 2 * 6}};
    for (const auto& part : parts) {
        // A zero sum puts the mean of the points at the origin in x and z; the height is not
        // tested.
        long sx = 0, sz = 0;
        for (const Shape_Point& q : part.shape.points) {
            sx += q.x;
            sz += q.z;
        }
        EXPECT_EQ(sx, 0);
        EXPECT_EQ(sz, 0);
        int tris = 0, quads = 0;
        for (const Shape_Group& g : part.shape.groups) {
            if (g.type == FAMILY_3PT_TEXT * 4 + MK_FACE_LIT) tris += (int)g.faces.size();
            if (g.type == FAMILY_4PT_TEXT * 4 + MK_FACE_LIT) quads += (int)g.faces.size();
            for (const Shape_Face& f : g.faces) {
                EXPECT_EQ(f.clut, 19);
                // Each face shows its own part of the panel's picture.
                const Texture_Def_Desc& d = defs[(size_t)f.texture];
                EXPECT_EQ(d.page, 1);
                // All four corners are tested, even for a triangle.
                for (int k = 0; k < 4; k++) {
                    EXPECT_GE(d.u[k], 32);
                    EXPECT_LT(d.u[k], 64);
                    EXPECT_GE(d.v[k], 64);
                    EXPECT_LT(d.v[k], 80);
                }
            }
        }
        EXPECT_EQ(tris, part.tris);
        EXPECT_EQ(quads, part.quads);
        Bytes out;
        // The last count is 20, one more than the CLUT 19 that the faces use.
        EXPECT_EQ(Shape_Build(part.shape, (int)defs.size(), 20, &out), "");
    }
}

} // namespace
