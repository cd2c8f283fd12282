#include "game/sound/soundfx.h"
#include "engine/system/file.h"
#include "game/initcode/init.h"

#include <cstring>

SampleDesc sample_bank[MAX_SOUND_SAMPLES];

// The bank's descriptors follow its 16-byte header. A descriptor past the bank's count gets no
// buffer, so it plays nothing.
void Load_Game_Vags() {
    Take_Game_Vags(File_Load("VAGS\\BANK1.SBK", level_data_buffer, LEVEL_DATA_BUFFER_SIZE));
}

void Take_Game_Vags(i32 length) {
    Load_Sound_Bank(level_data_buffer, length);
    std::memset(sample_bank, 0, sizeof sample_bank);
    for (SampleDesc& d : sample_bank)
        d.id = 0xFFFFFFFF;
    i32 held = length > 16 ? (length - 16) / (i32)sizeof(SampleDesc) : 0;
    u32 count = 0;
    if (length >= 16) std::memcpy(&count, level_data_buffer + 12, 4);
    if ((u32)held > count) held = (i32)count;
    if (held > MAX_SOUND_SAMPLES) held = MAX_SOUND_SAMPLES;
    std::memcpy(sample_bank, level_data_buffer + 16, (size_t)held * sizeof(SampleDesc));
}

i32 commentating = 0;
i32 fx_7 = 0;
i32 fx_18 = 0;
i32 total_collisions = 0;

void InitialiseSound() {}
void Player_Commentary() {}
void CtrlSoundFX() {}
void Allocate_Sound_Effect(i32, i32, i32*) {}
