/*
 * Shows the car's damage as an outline sprite and six zone sprites. Init_Damage_Indicator prepares
 * one textured quad per display buffer for each sprite, Update_Damage_Indicator rebuilds a zone's
 * quads when its damage word has changed, and Link_Damage_Indicator queues the quads that belong
 * to the current buffer.
 */
#include "game/graphics/damage.h"
#include "engine/graphics/draw.h"
#include "game/handling/handling.h"

#include <cstdio>
#include <initializer_list>

Sprite sd_damage_car, sd_damage_topl, sd_damage_topr, sd_damage_midl, sd_damage_midr,
    sd_damage_botl, sd_damage_botr;
PrimFT4 damage_car[2], damage_topl[2], damage_topr[2], damage_midl[2], damage_midr[2],
    damage_botl[2], damage_botr[2];
i32 damage_seen[DAMAGE_ZONES] = {};

namespace {

struct Damage_Zone {
    // Start of the sprite name; set_zone appends the step digit, so "TL" at step 3 gives "TL3".
    const char* letters;
    i16 x, y;
    i32 word; // index of the zone's damage word
    Sprite* sd;
    PrimFT4* quads;
};

const Damage_Zone zones[DAMAGE_ZONES] = {
    {"TL", 281, 160, 0, &sd_damage_topl, damage_topl},
    {"TR", 297, 160, 2, &sd_damage_topr, damage_topr},
    {"ML", 279, 191, 9, &sd_damage_midl, damage_midl},
    {"MR", 297, 191, 4, &sd_damage_midr, damage_midr},
    {"BL", 280, 215, 7, &sd_damage_botl, damage_botl},
    {"BR", 297, 215, 5, &sd_damage_botr, damage_botr},
};

void set_zone(const Damage_Zone& z, i32 step) {
    char name[8];
    std::snprintf(name, sizeof name, "%s%d", z.letters, (int)step);
    // Both buffers' quads are rebuilt together, so the picture is the same whichever buffer is
    // linked next.
    for (i32 b = 0; b < 2; b++) {
        *z.sd = Sprite{};
        z.sd->x = z.x;
        z.sd->y = z.y;
        z.sd->colour = {128, 128, 128, 0};
        Setup_Sprite_T(&z.quads[b], name, z.sd);
    }
}

} // namespace

// Each limit belongs to the step above it: 1449 gives step 2 and 1450 gives step 3.
i32 Damage_Step(i32 v) {
    if (v < 700) return 1;
    if (v < 1450) return 2;
    if (v < 2200) return 3;
    if (v < 2950) return 4;
    if (v < 3700) return 5;
    if (v < 4096) return 7;
    return 6;
}

void Init_Damage_Indicator() {
    for (i32 b = 0; b < 2; b++) {
        sd_damage_car = Sprite{};
        sd_damage_car.x = 276;
        sd_damage_car.y = 160;
        sd_damage_car.colour = {128, 128, 128, 0};
        Setup_Sprite_T(&damage_car[b], "CAR", &sd_damage_car);
        Modify_Sprite(&damage_car[b], &sd_damage_car, 0, 0, 31, 63);
    }
    for (const Damage_Zone& z : zones)
        set_zone(z, 1);
}

void Update_Damage_Indicator(i32 car) {
    const Handling_Data& h = car_handling[car];
    for (i32 i = 0; i < DAMAGE_ZONES; i++) {
        const i32 v = h.damage[zones[i].word];
        // The raw word is compared, not the step, so a change from 100 to 200 rebuilds the zone
        // with the same step 1 picture.
        if (v == damage_seen[i]) continue;
        damage_seen[i] = v;
        set_zone(zones[i], Damage_Step(v));
    }
}

void Link_Damage_Indicator() {
    const i32 b = buffer_num;
    for (PrimFT4* q : {&damage_car[b], &damage_topl[b], &damage_topr[b], &damage_midl[b],
                       &damage_midr[b], &damage_botl[b], &damage_botr[b]})
        Link_Prim(cdb->ot, otsize, 0, q);
}
