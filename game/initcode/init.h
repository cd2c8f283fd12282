// Start-up, the set-up of a race and the loading of one level's files: textures, the level
// data file with its 29-slot header, the palette and the colour look-up tables.
#pragma once

#include "engine/graphics/object.h"
#include "engine/system/file.h"
#include "engine/types.h"

#pragma pack(push, 1)
// The start of a level data file: 29 offsets counted from the start of the file. They stay
// offsets in memory and are resolved through Level_Slot.
struct Level_Data_Header {
    u32 slot[29];
};
#pragma pack(pop)
static_assert(sizeof(Level_Data_Header) == 116);

constexpr i32 LEVEL_DATA_SLOTS = 29;
constexpr i32 SLOT_TEXTURE_DEFS = 4;
constexpr i32 MAX_TEXTURE_FILES = 16;
constexpr i32 LEVEL_DATA_BUFFER_SIZE = 524288;
constexpr i32 HEAP_BUFFER_SIZE = 0x120000;

extern u8 level_data_buffer[LEVEL_DATA_BUFFER_SIZE];
extern u8 heap_buffer[HEAP_BUFFER_SIZE];
extern FileInfo fi_texture[MAX_TEXTURE_FILES];
extern FileInfo fi_levdat;
extern Level_Data_Header* level_data; // the loaded level data file
extern i32 level_data_length;         // its length in bytes

// Where slot points: level_data + its offset, inside the loaded file.
u8* Level_Slot(i32 slot);
// Bytes of the file from the start of slot to the end of the file.
i32 Level_Slot_Room(i32 slot);

void Init_Main();
void Init_Sys();
void Load_Graphics();
void Set_Load_Textures();
void Load_Level_Data();
void Init_Level_Data();
void Init_Graphics();
void Modify_TDF();
void Init_Game();

// Init_Camera(camera_car): the race initialisers' camera entry.
void Init_Camera_Car();

// The race initialisers in the order Init_Game runs them.
struct Race_Initialiser {
    const char* name;
    void (*run)();
};
constexpr i32 RACE_INITIALISERS = 22;
extern Race_Initialiser race_initialisers[RACE_INITIALISERS];
