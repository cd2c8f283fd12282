// Sound samples on four channels, and CD audio played from track files.
#pragma once

#include "engine/types.h"

#pragma pack(push, 1)
// One sample of a sound bank: where its WAVE image is and how it plays.
struct SampleDesc {
    u32 offset; // of the WAVE image from the bank start
    u32 id;     // the sample's buffer number once the bank is loaded
    i32 repeat; // nonzero: the sample loops
    i32 rate;   // base playback rate in Hz
    i32 priority;
    i32 doppler_range;
    i32 max_doppler_speed;
};
#pragma pack(pop)
static_assert(sizeof(SampleDesc) == 28);

struct SoundChannel {
    u32 sample; // host buffer playing on this channel, 0 none
    u32 rate;
    i16 loop;
    i16 priority;
    i16 sample_id; // buffer number of the sample playing, -1 none
    i16 locked;    // kept out of the automatic channel choice
    i16 duplicate; // sample is a duplicate owned by this channel
    i16 volume;    // hundredths of a decibel
};

enum Sound_Channel { CHANNEL_ANY = -1, CHANNEL_ENGINE = 0, CHANNEL_VOICE = 1 };

constexpr i32 NUM_SOUND_CHANNELS = 4;
constexpr i32 MAX_SOUND_SAMPLES = 64;

extern SoundChannel sound_channels[NUM_SOUND_CHANNELS];
extern u32 sample_info[MAX_SOUND_SAMPLES];
extern i32 num_sound_samples;
extern i32 next_channel;
extern i32 master_volume;
extern i32 sound_enabled;
extern i32 lpDS; // 1 while the sound device is open
// Sounds started on each channel so far: a change tells that the sound there was replaced.
extern u32 sound_channel_starts[NUM_SOUND_CHANNELS];

void Sound_Start(void* window);
void Sound_Remove();
void Sound_Init();
void Sound_Reset();
void Master_Sound_Volume(i32 v);
void Master_CD_Volume(i32 v);
// Makes one buffer per descriptor of the bank of length bytes; returns the bytes of the bank
// still needed (header and descriptors), 0 without sound.
i32 Load_Sound_Bank(u8* bank, i32 length);
// The sample count of the bank of length bytes, at most 64; a bank whose header or sample table
// does not fit ends in System_Error.
u32 Sound_Bank_Count(const u8* bank, i32 length);
i32 Play_Sound(i32 channel, SampleDesc* bank, i32 sample, i32 volume, i32 pitch, i32 pan);
void Modify_Sound(i32 channel, i32 volume, i32 pitch, i32 pan);
void Kill_Sound(i32 channel);
void Sound_Stop();
void Sound_Pause();
void Sound_Restart();
void Lock_Channel(i32 first, i32 last);
void Unlock_Channel(i32 first, i32 last);
void Sound_Timer();
i32 Calc_Volume(i32 v);
i32 Find_Spare_Channel(i32 priority);
i32 Load_In_Sample(u8* wave, u32 length);
void Flush_Sound_Buffers();
void Echo_Malloc();
void Echo_Free();
void Set_Echo_Mode(void* mode);
void Set_Echo_Depth(void* depth);

// The parts of a WAVE image of size bytes: its wave-format record and its sample data.
struct Wave_Resource {
    const u8* format;
    u32 format_size;
    const u8* data;
    u32 data_size;
};
i32 DSParseWaveResource(const u8* wave, u32 size, Wave_Resource* out);
u32 DSLoadSoundBuffer(const u8* wave, u32 size);

// ---------------------------------------------------------------------------------------------
// CD audio. Game track n is CD track n + 1, played from music/trackNN.ogg (.flac, .wav, .mp3).

enum Music_Track {
    MUSIC_TITLE = 12,
    MUSIC_RESULTS = 13,
    MUSIC_END_OF_SEASON = 14,
    MUSIC_BONUS_1 = 15,
    MUSIC_BONUS_2 = 16,
    MUSIC_BONUS_3 = 17,
    MUSIC_BONUS_4 = 18,
};

// The range of the last play command, in track form (track in the low byte).
struct MCI_Play_Parms {
    u32 dwFrom, dwTo;
};

extern i32 CD_DeviceOpen;
extern u32 CD_DeviceID;
extern u32 CD_PlayFrom, CD_PlayTo;
extern i32 CD_Repeat;
extern volatile i32 CD_Playing;
extern MCI_Play_Parms mciPlayParms;

i32 CD_Open();
void CD_Close();
void CD_Init();
void Read_CD_Toc();
void CD_Play(i32 track, i32 repeat);
void Start_CD_Audio();
void CD_Stop();
void CD_Pause();
void CD_Restart();
void Check_For_CD_Loop();
