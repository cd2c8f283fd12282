// Scenery blocks: the numbered object blocks of level data slot 0, streamed into 14 slots on
// the circuits as the camera car moves from strip to strip and used in place in the bowls; the
// scene lighting and fog; the culled draw of scenery objects, cars and moving objects.
#pragma once

#include "engine/compress/compress.h"
#include "engine/graphics/object.h"
#include "engine/types.h"

constexpr i32 SCENE_SLOTS = 14;
constexpr i32 BLOCK_OBJECTS = 32;
constexpr i32 BLOCK_BYTES = 16384;
constexpr i32 RECORDED_STRIPS = 192;
constexpr i32 DECRUNCH_STEP = 1024;

// Slot states besides a resident block number.
constexpr i32 SLOT_FREE = -1, SLOT_RELEASE = -2, SLOT_DECRUNCH = -3;

extern i32 active_block_numbers[SCENE_SLOTS];
extern u8* active_object_blocks[SCENE_SLOTS];
extern i32 num_scene_objects[SCENE_SLOTS];
extern Object scene_objects[SCENE_SLOTS][BLOCK_OBJECTS];
extern Vector scene_position[SCENE_SLOTS][BLOCK_OBJECTS];
extern SVector relative_scene_position[SCENE_SLOTS][BLOCK_OBJECTS];
extern DecompressState dec_info;
extern i32 decrunch_flag;
extern i32 decrunch_active_block;
extern i32 decrunch_block;
// A release of the block being decompressed: it is released once it completes.
extern i32 decrunch_release;
extern i32 recorded_strips[RECORDED_STRIPS];

// Loads that found no free slot since Init_Scene_Objects; scenery objects drawn by the last
// Draw_Scene.
extern i32 scene_loads_skipped;
extern i32 scene_objects_drawn;

extern CVector ambient_col[11];
extern CVector fog_col[11];
extern SVector scene_light_vectors[11];
extern SVector scene_colour_vectors[11];
extern Matrix scene_light_matrix;
// The colour matrix of moving parts: the diagonal is the level's light colour.
extern Matrix scene_colour_matrix;

void Init_Scene();
void Init_Scene_Objects();
void Init_Bowl_Objects();
void Init_Track_Objects();
void Update_Scene_Objects();
void Draw_Scene();
void Draw_Scene_Object(Object* obj, SVector* relative);
i32 VVDraw_Object(Object* obj);
// Whether a scenery object whose view is set (Set_Object_View) is drawn: its centre at rel from
// its drawing position, its bounding sphere radius.
i32 Scene_Object_In_View(const SVector* rel, i32 radius);
// bytes: the block's size (its stream's output, or what the file holds of it); block: its
// number, for the error message.
void Setup_Object_Block(u8* data, i32 slot, i32 bytes, i32 block);
void Decrunch_Object_Block(i32 block, i32 slot);
void Complete_Object_Block();
void Remove_Object_Block(i32 slot);

// The blocks in the table of slot 0.
i32 Scene_Block_Count();
