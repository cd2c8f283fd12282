/*
 * Streams the level's scenery blocks into a fixed set of slots and draws the objects in them. On
 * track levels the camera's follow record decides which blocks enter and leave as it moves from
 * strip to strip, and one shared stream, dec_info, unpacks a block a step per update. Bowl levels
 * skip all that and use their blocks straight from the level file. Init_Scene must come first
 * because it allocates the slot buffers; Init_Scene_Objects then fills the slots, and after that
 * Update_Scene_Objects and Draw_Scene do the running work.
 */
#include "game/graphics/scene.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/subdiv.h"
#include "engine/libs/libgtea.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/dynamics.h"
#include "game/initcode/init.h"
#include "game/racetype.h"

#include <cstdio>
#include <cstring>

// Per slot: the number of the block it holds, or one of the SLOT_ states. Draw_Scene skips a slot
// whose value is below zero.
i32 active_block_numbers[SCENE_SLOTS];
u8* active_object_blocks[SCENE_SLOTS];
i32 num_scene_objects[SCENE_SLOTS];
Object scene_objects[SCENE_SLOTS][BLOCK_OBJECTS];
// Origin handed to Set_Object_View for each object. It shares its [slot][i] index with
// scene_objects and relative_scene_position.
Vector scene_position[SCENE_SLOTS][BLOCK_OBJECTS];
SVector relative_scene_position[SCENE_SLOTS][BLOCK_OBJECTS];
DecompressState dec_info;
// 1 while dec_info has a block in progress. decrunch_active_block and decrunch_block then name its
// slot and its number.
i32 decrunch_flag;
i32 decrunch_active_block;
i32 decrunch_block;
// 1 when the camera has left the block that is still being unpacked, so its slot is given up once
// the stream ends.
i32 decrunch_release;
i32 recorded_strips[RECORDED_STRIPS];
i32 scene_loads_skipped;
i32 scene_objects_drawn;

// The four light and colour tables are indexed by level_index(), so entry 5 belongs to level 6.
CVector ambient_col[11] = {{64, 64, 64, 0}, {64, 64, 64, 0}, {64, 64, 64, 0}, {64, 64, 64, 0},
                           {64, 64, 64, 0}, {64, 64, 64, 0}, {64, 64, 64, 0}, {64, 64, 64, 0},
                           {64, 64, 64, 0}, {64, 64, 64, 0}, {64, 64, 64, 0}};
CVector fog_col[11] = {{128, 128, 128, 0}, {128, 128, 128, 0}, {80, 80, 80, 0},
                       {32, 32, 32, 0},    {128, 128, 128, 0}, {0, 0, 0, 0},
                       {128, 128, 128, 0}, {128, 128, 128, 0}, {128, 128, 128, 0},
                       {128, 128, 128, 0}, {128, 128, 128, 0}};
SVector scene_light_vectors[11] = {{2096, 2096, 0, 0}, {2096, 2096, 0, 0}, {2096, 2096, 0, 0},
                                   {2096, 2096, 0, 0}, {2096, 2096, 0, 0}, {2096, 2096, 0, 0},
                                   {2096, 2096, 0, 0}, {2096, 2096, 0, 0}, {2096, 2096, 0, 0},
                                   {2096, 2096, 0, 0}, {2096, 2096, 0, 0}};
SVector scene_colour_vectors[11] = {
    {4096, 4096, 4096, 0}, {4096, 4096, 4096, 0}, {4096, 4096, 4096, 0}, {4096, 4096, 4096, 0},
    {4096, 4096, 4096, 0}, {0, 0, 0, 0},          {4096, 4096, 4096, 0}, {4096, 4096, 4096, 0},
    {4096, 4096, 4096, 0}, {4096, 4096, 4096, 0}, {4096, 4096, 4096, 0}};
Matrix scene_light_matrix;
Matrix scene_colour_matrix;

namespace {

constexpr i32 FIRST_BOWL_LEVEL = 8;
constexpr i32 SLOT_SCENERY = 0;

// Does not return, so code after a failed check can rely on the value that was checked. The level
// is printed in hexadecimal: level 11 reads LEVB.
[[noreturn]] void block_error(const char* caption, i32 block, const char* what) {
    static char message[160];
    std::snprintf(message, sizeof message, "LEV%X\\LEVEL.DAT: scenery block %d %s",
                  (unsigned)current_level, (int)block, what);
    System_Error(caption, message, __FILE__, __LINE__);
}

// A level outside 1..11 falls back to entry 0, which keeps the table lookups in range.
i32 level_index() {
    return current_level >= 1 && current_level <= 11 ? current_level - 1 : 0;
}

// Copies the bytes because p need not be aligned for a 32-bit read.
u32 read_u32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// The offset table of slot 0 runs up to the first block it names.
i32 table_entries() {
    // The first word is the offset of the first block, and the table fills the space before it: an
    // offset of 48 means 12 entries of 4 bytes. The offset is capped at the file's size, so a
    // count never reaches past the data.
    i32 room = Level_Slot_Room(SLOT_SCENERY);
    if (room < 4) return 0;
    u32 first = read_u32(Level_Slot(SLOT_SCENERY));
    if (first > (u32)room) first = (u32)room;
    return (i32)(first / 4);
}

// Where block starts in the file, and the bytes the file holds from there.
u8* block_source(const char* caption, i32 block, i32* room) {
    // The index is checked before the offset is read, as the table itself ends at that count.
    if (block < 0 || block >= table_entries()) block_error(caption, block, "is not in the table");
    u32 offset = read_u32(Level_Slot(SLOT_SCENERY) + 4 * block);
    i32 slot_room = Level_Slot_Room(SLOT_SCENERY);
    if (offset >= (u32)slot_room) block_error(caption, block, "lies outside the file");
    *room = slot_room - (i32)offset;
    return Level_Slot(SLOT_SCENERY) + offset;
}

char stream_name[64];

// Only prepares the stream; the unpacking is done by later Decompress calls. Input is bounded by
// the bytes left in the file and output by the slot's BLOCK_BYTES buffer.
void start_stream(i32 block, i32 slot, u16 step) {
    i32 room;
    u8* src = block_source("Decrunch_Object_Block", block, &room);
    std::snprintf(stream_name, sizeof stream_name, "LEV%X\\LEVEL.DAT scenery block %d",
                  (unsigned)current_level, (int)block);
    Decompress_Start(&dec_info, src, room, active_object_blocks[slot], BLOCK_BYTES, step,
                     stream_name);
}

// Output bytes of the running stream once it has finished.
i32 stream_bytes() {
    return (i32)(dec_info.dest_pt - dec_info.dest_start);
}

// Splits a coordinate into the centre of its 32768-unit cell and a 16-bit offset from it, in
// -16384..16383. For example 40000 gives 49152 and -9152, and -1 gives -16384 and 16383; the two
// parts always add up to v.
void split(i32 v, i32* whole, i16* rel) {
    *whole = (i32)(((u32)v & ~0x7FFFu) + 0x4000u);
    *rel = (i16)(((u32)v & 0x7FFFu) - 0x4000);
}

// Also finds a slot by state, as with SLOT_FREE. A block still being unpacked is not found by
// number, because its slot reads SLOT_DECRUNCH; callers compare decrunch_block for that.
i32 slot_holding(i32 block) {
    for (i32 s = 0; s < SCENE_SLOTS; s++)
        if (active_block_numbers[s] == block) return s;
    return -1;
}

bool is_bowl() {
    return current_level >= FIRST_BOWL_LEVEL;
}

// The side and depth tests of the view against a sphere of radius r round (cx, cy, cz);
// strict for the culled draw of moving objects.
template <bool STRICT> bool in_view(i32 cx, i32 cy, i32 cz, i32 r) {
    auto le = [](i64 a, i64 b) { return STRICT ? a < b : a <= b; };
    // One normal serves both sides of the view by mirroring x or y. The products are taken in 64
    // bits and shifted by 12 because the normals are scaled by 4096. A sphere passes while its
    // centre is no more than r outside a plane; in the strict form, just touching is already out.
    i64 hx = h_norm.vx, hz = h_norm.vz, vy = v_norm.vy, vz = v_norm.vz;
    return le(near_z_clip, (i64)cz + r) && le((i64)cz - r, far_z_clip) &&
           le(((i64)cx * hx + (i64)cz * hz) >> 12, r) &&
           le(((i64)cz * hz - (i64)cx * hx) >> 12, r) &&
           le(((i64)cy * vy + (i64)cz * vz) >> 12, r) && le(((i64)cz * vz - (i64)cy * vy) >> 12, r);
}

} // namespace

i32 Scene_Block_Count() {
    return table_entries();
}

void Init_Scene() {
    // Every slot gets its own buffer of full block size, so any block can go into any free slot.
    for (i32 s = 0; s < SCENE_SLOTS; s++) {
        active_object_blocks[s] = (u8*)TRX_malloc(BLOCK_BYTES);
        if (!active_object_blocks[s])
            System_Error("Init_Scene", "Out of heap space", __FILE__, __LINE__);
        active_block_numbers[s] = SLOT_FREE;
        num_scene_objects[s] = 0;
    }
    switch (current_level) {
    case 1:
        Init_Cowpoke();
        Init_Texture_Animation();
        break;
    case 4:
        Init_Rollercoaster();
        break;
    case 5:
    case 11:
        Init_Texture_Animation();
        break;
    case 6:
        Init_CLUT_Animation();
        Init_Texture_Animation();
        break;
    default:
        break;
    }
    const i32 l = level_index();
    Set_Ambient_Light(&ambient_col[l]);
    Set_Depth_Cue(0, 32768, &fog_col[l]);
    std::memset(&scene_light_matrix, 0, sizeof scene_light_matrix);
    // Only row 0 is filled, giving a single light direction; the other rows stay zero.
    scene_light_matrix.m[0][0] = scene_light_vectors[l].vx;
    scene_light_matrix.m[0][1] = scene_light_vectors[l].vy;
    scene_light_matrix.m[0][2] = scene_light_vectors[l].vz;
    std::memset(&scene_colour_matrix, 0, sizeof scene_colour_matrix);
    scene_colour_matrix.m[0][0] = scene_colour_vectors[l].vx;
    scene_colour_matrix.m[1][1] = scene_colour_vectors[l].vy;
    scene_colour_matrix.m[2][2] = scene_colour_vectors[l].vz;
    // With the flag clear, the next Decrunch_Object_Block does not try to complete an earlier
    // stream.
    decrunch_flag = 0;
    decrunch_release = 0;
    scene_loads_skipped = 0;
    scene_objects_drawn = 0;
}

// A block is a 32-bit object count followed by 16-byte entries, each a shape offset and x, y, z.
// The shapes are used in place, so data must stay unchanged while the slot's objects are in use.
// The bytes argument is the limit for all range checks.
void Setup_Object_Block(u8* data, i32 slot, i32 bytes, i32 block) {
    const char* caption = "Setup_Object_Block";
    if (bytes < 4) block_error(caption, block, "is shorter than its object count");
    u32 count = read_u32(data);
    if (count > (u32)BLOCK_OBJECTS) block_error(caption, block, "has more than 32 objects");
    // Three objects, for instance, need 4 + 48 = 52 bytes before any shape.
    if (4 + 16 * (i64)count > bytes) block_error(caption, block, "has entries past its end");
    // Its shapes keep their points and faces inside the block.
    Set_Shape_Data(data, bytes);
    num_scene_objects[slot] = (i32)count;
    for (u32 i = 0; i < count; i++) {
        const u8* e = data + 4 + 16 * i;
        u32 offset = read_u32(e);
        // The first test keeps the unsigned subtraction in the second from wrapping round.
        if (offset > (u32)bytes || (u32)bytes - offset < sizeof(Shape))
            block_error(caption, block, "has a shape outside the block");
        Shape* shape = (Shape*)(data + offset);
        Set_Object(&scene_objects[slot][i], shape);
        i32 c[3];
        std::memcpy(c, e + 4, 12);
        Vector* pos = &scene_position[slot][i];
        SVector* rel = &relative_scene_position[slot][i];
        // With flag 0x80 the object's own position is the view origin, so its sphere centre is
        // zero. Otherwise the origin is the cell centre and the offset, small enough for 16 bits,
        // goes to relative_scene_position.
        if (shape->shape_flags & 0x80) {
            *pos = {c[0], c[1], c[2], 0};
            *rel = {0, 0, 0, 0};
        } else {
            split(c[0], &pos->vx, &rel->vx);
            split(c[1], &pos->vy, &rel->vy);
            split(c[2], &pos->vz, &rel->vz);
            pos->pad = rel->pad = 0;
        }
    }
    // Puts the shape range back to the whole level after it was narrowed to this block.
    Set_Shape_Data(level_data, level_data_length);
}

// Block i goes to slot i and is read directly from the level file without unpacking.
void Init_Bowl_Objects() {
    for (i32 s = 0; s < SCENE_SLOTS; s++)
        active_block_numbers[s] = SLOT_FREE;
    const i32 entries = table_entries();
    for (i32 i = 0; i < entries; i++) {
        if (i == SCENE_SLOTS) block_error("Init_Bowl_Objects", i, "is one block too many");
        i32 room;
        u8* block = block_source("Init_Bowl_Objects", i, &room);
        // The room runs to the end of the file, not of the block, so it is capped at the largest
        // size a block may have.
        Setup_Object_Block(block, i, room < BLOCK_BYTES ? room : BLOCK_BYTES, i);
        active_block_numbers[i] = i;
        // A block that is not full is the last one.
        if (num_scene_objects[i] != BLOCK_OBJECTS) break;
    }
}

// Works out the starting set of blocks on paper first, then unpacks only those left in the list.
// The camera's follow record must already stand on a valid strip.
void Init_Track_Objects() {
    i32 list[SCENE_SLOTS];
    for (i32 s = 0; s < SCENE_SLOTS; s++) {
        active_block_numbers[s] = SLOT_FREE;
        list[s] = -1;
    }
    u32 strip = camera_fd_pt->strip;
    for (i32 k = 0; k < RECORDED_STRIPS; k++) {
        recorded_strips[k] = (i32)strip;
        strip = Strip_At(strip)->next;
    }
    const u32 far_strip = strip;
    // Goes from the farthest recorded strip back to the camera's. At each one, the block released
    // by the strip after it leaves the list before the strip's own block joins, so the freed entry
    // can be reused at once.
    for (i32 k = RECORDED_STRIPS - 1; k >= 0; k--) {
        u32 after = far_strip;
        if (k < RECORDED_STRIPS - 1) after = Strip_At((u32)recorded_strips[k])->next;
        i32 leave = Strip_At(after)->block_release;
        if (leave >= 0)
            for (i32 i = 0; i < SCENE_SLOTS; i++)
                if (list[i] == leave) list[i] = -1;
        i32 enter = Strip_At((u32)recorded_strips[k])->block_load;
        if (enter < 0) continue;
        bool listed = false;
        for (i32 i = 0; i < SCENE_SLOTS; i++)
            listed = listed || list[i] == enter;
        if (listed) continue;
        for (i32 i = 0; i < SCENE_SLOTS; i++)
            if (list[i] == -1) {
                list[i] = enter;
                break;
            }
    }
    for (i32 i = 0; i < SCENE_SLOTS; i++) {
        if (list[i] == -1) continue;
        // Each block is finished before the next starts, since there is only one stream. The list
        // index becomes the slot number.
        Decrunch_Object_Block(list[i], i);
        Complete_Object_Block();
    }
}

void Init_Scene_Objects() {
    if (is_bowl())
        Init_Bowl_Objects();
    else
        Init_Track_Objects();
}

void Decrunch_Object_Block(i32 block, i32 slot) {
    // Must come before the assignments below: completing the old block still reads its slot and
    // number from the same variables.
    if (decrunch_flag) Complete_Object_Block();
    start_stream(block, slot, DECRUNCH_STEP);
    decrunch_flag = 1;
    decrunch_active_block = slot;
    decrunch_block = block;
    decrunch_release = 0;
    active_block_numbers[slot] = SLOT_DECRUNCH;
}

void Complete_Object_Block() {
    const i32 slot = decrunch_active_block;
    // Raises the step to a whole block so one call unpacks everything that remains. A flags value
    // of -1 means the stream has already ended.
    dec_info.dec_length = BLOCK_BYTES;
    if (dec_info.flags != -1) Decompress(&dec_info);
    Setup_Object_Block(active_object_blocks[slot], slot, stream_bytes(), decrunch_block);
    decrunch_flag = 0;
    // A block left behind while unpacking is still set up, but is marked for release, so the next
    // update removes its objects in the usual way.
    active_block_numbers[slot] = decrunch_release ? SLOT_RELEASE : decrunch_block;
    decrunch_release = 0;
}

// Drops both primitive sets of each object, the plain one (1) and the subdivided one (2), before
// the slot is marked free.
void Remove_Object_Block(i32 slot) {
    for (i32 i = 0; i < num_scene_objects[slot]; i++) {
        Object* obj = &scene_objects[slot][i];
        Remove_Object(obj, 1);
        Remove_Object(obj, 2);
        obj->level = 0;
    }
    num_scene_objects[slot] = 0;
    active_block_numbers[slot] = SLOT_FREE;
}

void Update_Scene_Objects() {
    if (is_bowl()) return;
    // Slots marked in the previous call are emptied first, which makes them available to a load in
    // this one. A slot marked below stays taken until the next call.
    for (i32 s = 0; s < SCENE_SLOTS; s++)
        if (active_block_numbers[s] == SLOT_RELEASE) Remove_Object_Block(s);
    const Follow_Data* fd = camera_fd_pt;
    if (fd->last_move != 0) {
        const Track_Strip* cur = Strip_At(fd->strip);
        const Track_Strip* prev = Strip_At(fd->last_strip);
        i32 release, load;
        // Moving forward, the strip left gives the release and the strip entered gives the load.
        // Moving the other way the two fields swap roles, undoing what the forward pass did.
        if (fd->last_move == 1) {
            release = prev->block_release;
            load = cur->block_load;
        } else {
            release = prev->block_load;
            load = cur->block_release;
        }
        if (release >= 0) {
            i32 s = slot_holding(release);
            if (s >= 0)
                active_block_numbers[s] = SLOT_RELEASE;
            else if (decrunch_flag && decrunch_block == release)
                decrunch_release = 1;
        }
        if (load >= 0) {
            if (decrunch_flag && decrunch_block == load) {
                // The camera came back before unpacking ended, so the pending release is cancelled
                // and the stream carries on.
                decrunch_release = 0;
            } else if (slot_holding(load) < 0) {
                i32 s = slot_holding(SLOT_FREE);
                if (s >= 0)
                    Decrunch_Object_Block(load, s);
                else
                    scene_loads_skipped++;
            }
        }
    }
    // Spreads the unpacking over several calls, DECRUNCH_STEP at a time. A block started above
    // gets its first step in this same call.
    if (decrunch_flag) {
        dec_info.dec_length = DECRUNCH_STEP;
        Decompress(&dec_info);
        if (dec_info.flags == -1) Complete_Object_Block();
    }
}

// The view-space centre of a scenery object whose view is set: rel turned by the loaded matrix.
static void scene_centre(const SVector* rel) {
    // Shifts the vector registers down by one and leaves the result in _vr0. Set_Object_View must
    // have loaded this object's matrix beforehand.
    _vr3 = _vr2;
    _vr2 = _vr1;
    _vr1 = _vr0;
    _vr0 = {rel->vx, rel->vy, rel->vz, 0};
    GTERT();
}

i32 Scene_Object_In_View(const SVector* rel, i32 radius) {
    scene_centre(rel);
    return in_view<false>(_vr0.vx, _vr0.vy, _vr0.vz, radius);
}

// Draws one object and manages its primitives by level: 0 has none, 1 the plain set, 2 the
// subdivided set too. Sets no longer needed are dropped by countdown rather than at once.
void Draw_Scene_Object(Object* obj, SVector* rel) {
    scene_centre(rel);
    const i32 cx = _vr0.vx, cy = _vr0.vy, cz = _vr0.vz;
    Shape* shape = obj->sub[0].shape;
    const i32 r = shape->bounding_sphere;
    if (in_view<false>(cx, cy, cz, r)) {
        obj->remove_count1 = 0;
        const i32 d = shape->subdivision_distance, s = shape->subdivision_level;
        if (obj->level == 0) {
            i32 o = sub_Create_Object(obj);
            // On -1 the object stays at level 0, is not drawn, and tries again the next time it is
            // in view.
            if (o != -1) {
                obj->level = 1;
                obj->sub[0].prim_offset = o;
            }
        }
        if (obj->level == 1) {
            if (s != 0 && cz < d) {
                obj->remove_count2 = 0;
                // If subdividing fails, the plain set is drawn instead.
                Draw_Object(obj, Subdivide_Shape(obj) == -1 ? 1 : 2);
            } else {
                Draw_Object(obj, 1);
            }
            scene_objects_drawn++;
        } else if (obj->level == 2) {
            if (cz >= d) {
                // Set to 2, the count falls to 1 at the end of this call and to 0 in the next,
                // when the subdivided set is removed. Coming back within distance d before then
                // clears it.
                if (obj->remove_count2 == 0) obj->remove_count2 = 2;
                Draw_Object(obj, 1);
            } else {
                obj->remove_count2 = 0;
                // The centre is nearer in depth than the radius, so the sphere reaches the camera;
                // shapes of subdivision level 2 then take the separate drawing path.
                if (s == 2 && cz < r)
                    Draw_Subdiv_Object(obj);
                else
                    Draw_Object(obj, 2);
            }
            scene_objects_drawn++;
        }
    } else if (obj->level != 0 && obj->remove_count1 == 0) {
        // Both counts start together, so they run out in the same call and the subdivided set goes
        // before the plain one.
        obj->remove_count1 = obj->remove_count2 = 2;
    }
    if (obj->remove_count2 != 0 && --obj->remove_count2 == 0) {
        Remove_Object(obj, 2);
        if (obj->level > 1) obj->level = 1;
    }
    if (obj->remove_count1 != 0 && --obj->remove_count1 == 0) {
        Remove_Object(obj, 1);
        obj->level = 0;
    }
}

void Draw_Scene() {
    _lmptr = &scene_light_matrix;
    scene_objects_drawn = 0;
    for (i32 s = 0; s < SCENE_SLOTS; s++) {
        if (active_block_numbers[s] < 0) continue;
        for (i32 i = 0; i < num_scene_objects[s]; i++) {
            // The view has to be set before each draw, because the culling test turns the relative
            // centre by the matrix loaded here.
            Set_Object_View(nullptr, &scene_position[s][i]);
            Draw_Scene_Object(&scene_objects[s][i], &relative_scene_position[s][i]);
        }
    }
    Draw_Other_Objects();
}

// Culled draw for an object whose view is already set, taking the view's translation as the sphere
// centre. It returns 1 only if the object was drawn, and it neither creates nor removes
// primitives, so an object at level 0 is skipped.
i32 VVDraw_Object(Object* obj) {
    if (obj->level == 0) return 0;
    const i32 r = obj->sub[0].shape->bounding_sphere;
    if (!in_view<true>(view_matrix.t[0], view_matrix.t[1], view_matrix.t[2], r)) return 0;
    Draw_Object(obj, 1);
    return 1;
}
