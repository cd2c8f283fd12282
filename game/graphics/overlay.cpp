#include "game/graphics/overlay.h"
#include "engine/graphics/sprite.h"
#include "engine/sound/sound.h"
#include "game/game.h"
#include "game/graphics/damage.h"
#include "game/handling/info.h"
#include "game/pits/pit.h"
#include "game/replay/replay.h"
#include "game/initcode/init.h"
#include "game/sound/soundfx.h"
#include "game/racetype.h"

#include <cstdio>

// The level's sprite table (slot 3) is published first: every race lookup by name uses it.
void Init_Overlays() {
    char name[20];
    std::snprintf(name, sizeof name, "LEV%X\\LEVEL.DAT", (unsigned)current_level);
    Load_Sprite_Info((i32*)Level_Slot(3), Level_Slot_Room(3), name);
}

void Update_Race_CountDown() {
    if (Race_On == -50 || Running_Race_Start_Sequence != 0) return;
    Race_On--;
    i32 voice = -1;
    if (Race_On == 91)
        voice = VOICE_THREE;
    else if (Race_On == 61)
        voice = VOICE_TWO;
    else if (Race_On == 31)
        voice = VOICE_ONE;
    if (voice >= 0) Play_Sound(CHANNEL_VOICE, sample_bank, voice, 4095, 4095, 0);
    if (Race_On == 1) {
        Play_Sound(CHANNEL_VOICE, sample_bank, VOICE_GO, 4095, 4095, 0);
        Start_CD_Audio();
        // The race clock starts at the word go.
        game_frame = 0;
        current_frame = 0;
        Restart_Race_Positions();
    }
}

void Update_Overlays(i32) {
    Update_Race_CountDown();
    if (PIT_STOP == 1) Update_Pit_Timer();
}

void Draw_Overlays(i32) {
    // A replay or a demo race shows only its marker.
    if (Replay_Mode || demo_mode) return;
    Link_Damage_Indicator();
}
void Display_Position_Pointers() {}
