// No holes in the scenery: the camera car goes round every circuit of the sample data through
// the race loop at racing pace, from the grid and from the grid lanes, and every drawn frame
// after the fly-in draws what it would draw with every block resident.
#include "engine/compress/compress.h"
#include "engine/graphics/3ddraw.h"
#include "engine/system/mem.h"
#include "game/graphics/scene.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "tests/game/race_driver.h"
#include "tools/drive_pad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Every scenery object of the level: its block, drawing position, offset and sphere.
struct Scenery_Object {
    i32 block;
    Vector position;
    // Stays zero for an object whose shape has flag 0x80; otherwise position plus relative gives
    // back the coordinates stored in the block.
    SVector relative;
    i32 radius;
};

// Tallies of one run, replaced by a fresh value before each race. The -1 in start_lap and
// first_missing means not yet recorded, as 0 is a valid lap or tick.
struct Holes {
    std::vector<Scenery_Object> all;
    i32 start_lap = -1;
    i32 frames = 0, missing = 0, first_missing = -1, most_slots = 0, ticks = 0;
};
Holes holes;
Drive_Pad pad;

// Rounds down to a cell of 32768 and takes its middle, so the rest lies in -16384..16383 and fits
// an i16. Working unsigned makes negatives round down too: -40000 lies in the cell from -65536,
// giving whole -49152 and rest 9152.
void split(i32 v, i32* whole, i16* rel) {
    *whole = (i32)(((u32)v & ~0x7FFFu) + 0x4000u);
    *rel = (i16)(((u32)v & 0x7FFFu) - 0x4000);
}

// Decompresses every block of slot 0 once.
void read_all_blocks() {
    holes.all.clear();
    const i32 blocks = Scene_Block_Count();
    // Reused for each block, so whatever is needed from a shape must be copied out before the next
    // block overwrites it.
    static u8 out[BLOCK_BYTES];
    for (i32 b = 0; b < blocks; b++) {
        u32 offset;
        std::memcpy(&offset, Level_Slot(0) + 4 * b, 4);
        DecompressState s;
        Decompress_Start(&s, Level_Slot(0) + offset, Level_Slot_Room(0) - (i32)offset, out,
                         BLOCK_BYTES, BLOCK_BYTES, "scenery");
        Decompress(&s);
        u32 count;
        std::memcpy(&count, out, 4);
        for (u32 i = 0; i < count; i++) {
            u32 shape;
            i32 c[3];
            std::memcpy(&shape, out + 4 + 16 * i, 4);
            // Entries of 16 bytes follow the 4-byte count: entry 2 has its shape offset at byte 36
            // and its x, y, z at 40 to 51.
            std::memcpy(c, out + 8 + 16 * i, 12);
            const Shape* sh = (const Shape*)(out + shape);
            Scenery_Object o = {b, {}, {}, sh->bounding_sphere};
            if (sh->shape_flags & 0x80) {
                o.position = {c[0], c[1], c[2], 0};
            } else {
                split(c[0], &o.position.vx, &o.relative.vx);
                split(c[1], &o.position.vy, &o.relative.vy);
                split(c[2], &o.position.vz, &o.relative.vz);
            }
            holes.all.push_back(o);
        }
    }
}

// A slot holds the block's number only once decompression is complete; while it runs the slot
// reads SLOT_DECRUNCH, so a block arriving late counts as missing.
bool resident(i32 block) {
    for (i32 n : active_block_numbers)
        if (n == block) return true;
    return false;
}

void on_frame() {
    Drive_Pad_Frame(&pad);
    // The list is empty at the start of each run, so the first frame fills it from the level then
    // loaded.
    if (holes.all.empty()) read_all_blocks();
    if (Running_Race_Start_Sequence != 0) return;
    holes.frames++;
    i32 used = 0;
    // Slots still decompressing or waiting to be freed count as used.
    for (i32 n : active_block_numbers)
        used += n != SLOT_FREE;
    holes.most_slots = std::max(holes.most_slots, used);
    // The objects of blocks not resident that the view would have drawn.
    for (Scenery_Object& o : holes.all) {
        if (resident(o.block)) continue;
        Set_Object_View(nullptr, &o.position);
        if (!Scene_Object_In_View(&o.relative, o.radius)) continue;
        // Counts once per object and frame: one object absent for ten frames adds 10.
        holes.missing++;
        if (holes.first_missing < 0) {
            holes.first_missing = Race_Driver_Ticks();
            std::printf("block %d missing at tick %d, strip %d\n", (int)o.block,
                        (int)holes.first_missing, (int)Strip_Number(Strip_At(camera_fd_pt->strip)));
        }
    }
}

void on_tick() {
    // One lap from the start.
    if (Race_On > 0) return;
    if (holes.start_lap < 0) holes.start_lap = car_info[0].lap;
    // With start_lap 0 the run ends when the lap reaches 2. The limit of 9000 ticks stops a car
    // that never gets there, and the lap check after the run then fails.
    if (car_info[0].lap > holes.start_lap + 1 || ++holes.ticks > 3 * 60 * 50) quit_flag = 1;
}

TEST(SceneryHoles, EveryCircuitFromTheGridAndTheLanes) {
    const struct {
        i32 level, slot;
    } runs[] = {{LEVEL_PINE_HILLS, 0},         {LEVEL_CHALK_CANYON, 0},
                {LEVEL_BLACK_SAIL_VALLEY, 0},  {LEVEL_ULTIMATE_VUVOVIVADOZ, 0},
                {LEVEL_CAPRIO_COUNTY, 0},      {LEVEL_LIBERTY_CITY, 0},
                {LEVEL_SCA_MOTORPLEX, 0},      {LEVEL_CHALK_CANYON, 19},
                {LEVEL_BLACK_SAIL_VALLEY, 19}, {LEVEL_ULTIMATE_VUVOVIVADOZ, 19},
                {LEVEL_SCA_MOTORPLEX, 19}};
    Race_Driver_Start();
    for (const auto& r : runs) {
        SCOPED_TRACE(testing::Message() << "LEV" << r.level << " slot " << r.slot);
        for (i32 i = 0; i < MAX_CARS; i++)
            car_order[i] = (u8)i;
        // Slot 19 gives car_order[19] = 0 and car_order[0] = 19; slot 0 swaps with itself. The
        // order is reset first because the previous run's swap would otherwise remain.
        std::swap(car_order[0], car_order[r.slot]);
        holes = Holes{};
        pad = Drive_Pad{};
        Race_Script s;
        s.on_frame = on_frame;
        s.on_tick = on_tick;
        Srand(1);
        Race_Driver_Run(r.level, 0, s);
        Drive_Pad_Release(&pad);
        std::printf("scenery LEV%d slot %d: %d frames, differing pixels %d (objects missing), "
                    "slots at most %d, loads skipped %d\n",
                    (int)r.level, (int)r.slot, (int)holes.frames, (int)holes.missing,
                    (int)holes.most_slots, (int)scene_loads_skipped);
        // Without this, a run cut short could pass with no missing objects simply because it saw
        // little of the circuit.
        EXPECT_GT(car_info[0].lap, holes.start_lap + 1) << "the lap was not finished";
        EXPECT_EQ(holes.missing, 0);
        EXPECT_LE(holes.most_slots, SCENE_SLOTS);
        EXPECT_EQ(scene_loads_skipped, 0);
    }
    // car_order is global and outlives this test, so the last swap is undone.
    for (i32 i = 0; i < MAX_CARS; i++)
        car_order[i] = (u8)i;
    Race_Driver_Stop();
}

} // namespace
