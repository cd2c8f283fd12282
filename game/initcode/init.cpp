// The level's files are outside data: the header's offsets, the texture definition count and
// the sizes of the palette and CLUT files are checked against what was loaded before use.
#include "game/initcode/init.h"
#include "engine/cardsrc/card.h"
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/misc.h"
#include "engine/graphics/object.h"
#include "engine/libs/gfx.h"
#include "engine/libs/libgpu.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "engine/system/profile.h"
#include "engine/system/system.h"
#include "game/debris/debris.h"
#include "game/denting/denting.h"
#include "game/follow/follow.h"
#include "game/game.h"
#include "game/graphics/camera.h"
#include "game/graphics/damage.h"
#include "game/graphics/flag.h"
#include "game/graphics/lensflre.h"
#include "game/graphics/overlay.h"
#include "game/graphics/scene.h"
#include "game/graphics/sky.h"
#include "game/graphics/sparking.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/main.h"
#include "game/pits/pit.h"
#include "game/racetype.h"
#include "game/replay/replay.h"
#include "game/sound/soundfx.h"

#include <cstdio>
#include <cstring>

alignas(16) u8 level_data_buffer[LEVEL_DATA_BUFFER_SIZE];
alignas(16) u8 heap_buffer[HEAP_BUFFER_SIZE];
FileInfo fi_texture[MAX_TEXTURE_FILES];
FileInfo fi_levdat;
Level_Data_Header* level_data = nullptr;
i32 level_data_length = 0;

// The header's offsets as checked when the file was loaded. Records inside the file may
// overlap its header and be rewritten in place; the slots keep pointing where they were.
static u32 slot_offsets[LEVEL_DATA_SLOTS];

// "LEV%X\<file>" for the current level, in a 20-byte name buffer.
static const char* level_file(char* name, const char* file) {
    // A result of 20 or more means the name was cut short. LEVEL.DAT of level 10 becomes
    // LEVA\LEVEL.DAT, 14 characters plus the terminator.
    if (std::snprintf(name, 20, "LEV%X\\%s", (unsigned)current_level, file) >= 20)
        System_Error("Level files:", "level number out of range", "initcode/init", __LINE__);
    return name;
}

[[noreturn]] static void level_error(const char* caption, const char* file, const char* what) {
    static char message[120];
    char name[20];
    std::snprintf(message, sizeof message, "%s: %s", level_file(name, file), what);
    System_Error(caption, message, "initcode/init", __LINE__);
}

static void Sound_VSync_Callback() {
    Sound_Timer();
}

void Init_Sys() {
    ResetCallback();
    padmap.centre = 1;
    padmap.limits = 2;
    Init_Controller();
    Profile_Init();
    Sound_Init();
    CD_Init();
    VSync(0);
    SetDispMask(0);
    // Installed after Sound_Init because Sound_Timer runs on each vertical blank from here on. The
    // display is masked at this point; Init_Game unmasks it.
    VSyncCallback(Sound_VSync_Callback);
    Master_Sound_Volume(sound_volume);
    InitCardSystem();
}

void Init_Main() {
    Init_Sys();
    Read_Directory("DIRINFO");
    Read_CD_Toc();
    Load_Game_Vags();
}

void Load_Graphics() {
    char name[20];
    Add_Buffer_Load(level_file(name, "LEVEL.TX0"), &fi_texture[0], FILE_TYPE_TEXTURE1);
    // fi_texture has room for 16 texture files: LEVEL.TX15 is the last one queued.
    for (i32 n = 1; n < MAX_TEXTURE_FILES; n++) {
        // Twelve bytes are enough: LEVEL.TX15 takes 11 with its terminator.
        char file[12];
        if (std::snprintf(file, sizeof file, "LEVEL.TX%d", (int)n) >= (int)sizeof file) break;
        // The numbering must have no gaps, since the first missing file ends the loop: without
        // TX2, TX3 is not queued even if it exists. The call also leaves the full path in name for
        // the line below.
        if (!File_Exists(level_file(name, file))) break;
        Add_Buffer_Load(name, &fi_texture[n], FILE_TYPE_TEXTURE2);
    }
}

void Set_Load_Textures() {
    Load_Graphics();
}

void Load_Level_Data() {
    char name[20];
    Add_Buffer_Load(level_file(name, "LEVEL.DAT"), &fi_levdat, FILE_TYPE_RAW);
}

// Must run after Buffer_Load has filled fi_levdat and before the first use of Level_Slot or
// Level_Slot_Room, which depend on the pointer, length and offsets stored here. A failed check
// ends in System_Error through level_error, which doesn't return.
void Init_Level_Data() {
    u8* base = (u8*)fi_levdat.ptr;
    i32 length = (i32)fi_levdat.length;
    if (!base || length < (i32)sizeof(Level_Data_Header))
        level_error("Init_Level_Data:", "LEVEL.DAT", "shorter than its header");
    for (i32 slot = 0; slot < LEVEL_DATA_SLOTS; slot++) {
        u32 offset;
        // Copied bytewise, so the read doesn't depend on the alignment of the loaded file.
        std::memcpy(&offset, base + slot * 4, 4);
        // An offset equal to the length is refused too: in a 1000-byte file 999 passes and 1000
        // doesn't. The unsigned comparison also refuses offsets from 0x80000000 up, which would be
        // negative as i32.
        if (offset >= (u32)length) {
            char what[48];
            std::snprintf(what, sizeof what, "slot %d points outside the file", (int)slot);
            level_error("Init_Level_Data:", "LEVEL.DAT", what);
        }
        slot_offsets[slot] = offset;
    }
    level_data = (Level_Data_Header*)base;
    level_data_length = length;
    // The level's models must keep their points and faces inside the file.
    Set_Shape_Data(base, length);
}

// slot must be 0 to 28, and Init_Level_Data must have run.
u8* Level_Slot(i32 slot) {
    return (u8*)level_data + slot_offsets[slot];
}

// At least 1, thanks to the check at loading. This is an upper bound for the slot's data, not its
// size, because the data of other slots may follow before the end of the file.
i32 Level_Slot_Room(i32 slot) {
    return level_data_length - (i32)slot_offsets[slot];
}

// The texture definitions of slot 4: their count, checked against the file.
static i32 texture_def_count() {
    i32 count;
    if (Level_Slot_Room(SLOT_TEXTURE_DEFS) < 4)
        level_error("Init_Graphics:", "LEVEL.DAT", "texture definitions run past the file");
    std::memcpy(&count, Level_Slot(SLOT_TEXTURE_DEFS), 4);
    // The count takes 4 bytes and each definition 12. The product is 64-bit because in 32 bits a
    // count of 357913942 would wrap to 8 bytes and pass. A zero or negative count is returned
    // unchanged, and the loop in Modify_TDF then runs no times.
    if (count > 0 && (i64)count * 12 > Level_Slot_Room(SLOT_TEXTURE_DEFS) - 4)
        level_error("Init_Graphics:", "LEVEL.DAT", "texture definitions run past the file");
    return count;
}

// Looks in each definition's texture area for a texel byte whose low nibble is 0 and stores that
// byte's high nibble in tpage. It reads the texture pages, so the textures must be in
// _texturespace already, and it changes the definitions in the loaded file in place.
void Modify_TDF() {
    i32 count = texture_def_count();
    Texture_Def* defs = (Texture_Def*)(Level_Slot(SLOT_TEXTURE_DEFS) + 4);
    for (i32 i = 0; i < count; i++) {
        Texture_Def& t = defs[i];
        // The starting values are reversed so that the first corner replaces them. The far edges
        // are left out of the scan below, so an area with no width or height keeps nibble at -1
        // and its tpage unchanged.
        i32 umin = 255, umax = 0, vmin = 255, vmax = 0;
        for (const Texture_UV& c : t.uv) {
            if (c.u < umin) umin = c.u;
            if (c.u > umax) umax = c.u;
            if (c.v < vmin) vmin = c.v;
            if (c.v > vmax) vmax = c.v;
        }
        const u8* page = _texturespace + (i64)(t.tpage & 31) * TEXTURE_PAGE_SIZE;
        i32 nibble = -1;
        for (i32 u = umin; u < umax; u++)
            for (i32 v = vmin; v < vmax; v++) {
                u8 texel = page[v * 256 + u];
                if ((texel & 15) == 0) {
                    nibble = texel >> 4;
                    // Leaves only the v loop. The scan goes on with the next u, so the match in
                    // the highest matching column is the one kept.
                    break;
                }
            }
        // Bit 15 marks a match and bits 8 to 11 take the nibble: a texel of 0x30 gives nibble 3
        // and ORs in 0x8300. The page number in the low five bits stays intact.
        if (nibble >= 0) t.tpage = (i16)((u16)t.tpage | 0x8000 | nibble << 8);
    }
}

void Init_Graphics() {
    // Called just for its check, so that Init_3D isn't handed definitions that run past the file.
    texture_def_count();
    Init_3D((Texture_Def*)(Level_Slot(SLOT_TEXTURE_DEFS) + 4));
    Modify_TDF();

    char name[20];
    u8 palette[2048];
    if (File_Load(level_file(name, "LEVEL.PAL"), palette, sizeof palette) != 1024)
        level_error("Init_Graphics:", "LEVEL.PAL", "a palette is 1024 bytes");
    SetPalette(palette);

    // n is where the extra CLUTs start, so this load has to come before the LEVEL.ECL one.
    i32 n = File_Load(level_file(name, "LEVEL.CLT"), _clutspace, CLUT_SPACE_SIZE);
    if (File_Exists(level_file(name, "LEVEL.ECL"))) {
        // The extra CLUTs go right behind the CLT data and must fit in the rest of the space.
        if (n >= CLUT_SPACE_SIZE)
            level_error("Init_Graphics:", "LEVEL.ECL", "CLUTs larger than the CLUT space");
        File_Load(name, _clutspace + n, CLUT_SPACE_SIZE - n);
    }
}

void Init_Camera_Car() {
    Init_Camera(camera_car);
}

// The order matters: Init_Level_Data has to precede Init_Graphics, which finds the texture
// definitions through Level_Slot. An entry that uses Level_Slot must likewise stay below
// Init_Level_Data.
Race_Initialiser race_initialisers[RACE_INITIALISERS] = {
    {"Init_Race_Positions", Init_Race_Positions},
    {"Init_Level_Data", Init_Level_Data},
    {"Init_Graphics", Init_Graphics},
    {"Init_Overlays", Init_Overlays},
    {"Init_Track_Follow_Data", Init_Track_Follow_Data},
    {"Init_Track_Strip_Numbers", Init_Track_Strip_Numbers},
    {"Init_Sky", Init_Sky},
    {"InitialiseParticleSystem", InitialiseParticleSystem},
    {"Init_Cars", Init_Cars},
    {"Init_Scene", Init_Scene},
    {"Init_Scene_Objects", Init_Scene_Objects},
    {"Init_Camera", Init_Camera_Car},
    {"Init_Debris", Init_Debris},
    {"InitialiseDenting", InitialiseDenting},
    {"InitialiseSound", InitialiseSound},
    {"Init_Damage_Indicator", Init_Damage_Indicator},
    {"Init_End_Race", Init_End_Race},
    {"Init_Replay", Init_Replay},
    {"Init_LensFlare", Init_LensFlare},
    {"Init_Flying_Objects", Init_Flying_Objects},
    {"Init_Pits", Init_Pits},
    {"Init_Flag", Init_Flag},
};

void Init_Game() {
    TRX_InitHeap(heap_buffer, HEAP_BUFFER_SIZE);
    Sound_Reset();
    Init_Primitive_Buffer(0x60000);
    // Levels from FIRST_BOWL_LEVEL on get the larger ordering table and a mask that differs from
    // the other one only in lacking bit 0x00400000.
    if (current_level >= FIRST_BOWL_LEVEL) {
        Allocate_OT(12800);
        global_mask = 0x01866000;
    } else {
        Allocate_OT(8704);
        global_mask = 0x01C66000;
    }
    Set_Screen_Centre(screen_width / 2, screen_height / 2);
    Set_Perspective(160);
    SetDispMask(1);
    Set_Zclip(0, 32767);

    // These two calls queue the files, textures first; Buffer_Load below then brings them into
    // level_data_buffer.
    Load_Graphics();
    Load_Level_Data();
    CD_Stop();
    // The kept texture table and the level data file together must fit in the buffer.
    Buffer_Load(level_data_buffer, Load_Completion_Status, LEVEL_DATA_BUFFER_SIZE);

    // Has to follow Buffer_Load, because Init_Level_Data and Init_Graphics work on the files it
    // loaded.
    for (const Race_Initialiser& r : race_initialisers)
        r.run();
}
