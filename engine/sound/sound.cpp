// Sound channels on the host's sound buffers, and CD audio from track files.
#include "engine/sound/sound.h"
#include "engine/system/debug.h"
#include "engine/system/file.h"
#include "host/host.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

// Idle until the first Sound_Init: no buffer, no sample, unlocked.
SoundChannel sound_channels[NUM_SOUND_CHANNELS] = {{0, 0, 0, 256, -1, 0, 0, -10000},
                                                   {0, 0, 0, 256, -1, 0, 0, -10000},
                                                   {0, 0, 0, 256, -1, 0, 0, -10000},
                                                   {0, 0, 0, 256, -1, 0, 0, -10000}};
// Host buffer handles by sample number; 0 marks a number that is unused or whose wave did not
// load. The table owns these buffers until Flush_Sound_Buffers releases them, while a duplicate
// belongs to the channel that plays it.
u32 sample_info[MAX_SOUND_SAMPLES];
i32 num_sound_samples = 0;
// Where the next search for a spare channel begins, so that sounds take the channels in turn.
i32 next_channel = 0;
i32 master_volume = 4095;
i32 sound_enabled = 0;
i32 lpDS = 0;
// Counts the successful starts on a channel; a failed Play_Sound leaves it alone.
u32 sound_channel_starts[NUM_SOUND_CHANNELS];

// The timer thread frees channels while the main thread starts and stops them: every change
// of the channel table and its buffers happens under this lock.
static std::recursive_mutex channel_lock;

// Assembles a little-endian value byte by byte, so p needs no alignment.
static u32 Read_U32(const u8* p) {
    return (u32)p[0] | ((u32)p[1] << 8) | ((u32)p[2] << 16) | ((u32)p[3] << 24);
}

// Resets the table entry only: the caller must already have stopped the buffer and released a
// duplicate. The locked field is left as it is, so a reserved channel stays reserved after its
// sound ends.
static void Idle_Channel(SoundChannel& c) {
    c.sample = 0;
    c.rate = 0;
    c.loop = 0;
    c.priority = 256;
    c.sample_id = -1;
    c.duplicate = 0;
    c.volume = -10000;
}

void Sound_Start(void*) {
    if (sound_enabled) return;
    if (!Host_Sound_Open()) return;
    lpDS = 1;
    sound_enabled = 1;
}

// Channels are killed before the samples go, because they play the very buffers in sample_info or
// duplicates of them. The lock is recursive, so Kill_Sound can take it again here.
void Flush_Sound_Buffers() {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    for (i32 c = 0; c < NUM_SOUND_CHANNELS; c++)
        Kill_Sound(c);
    for (i32 i = 0; i < MAX_SOUND_SAMPLES; i++) {
        if (sample_info[i]) Host_Sound_Release(sample_info[i]);
        sample_info[i] = 0;
    }
    num_sound_samples = 0;
}

void Sound_Remove() {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    if (!sound_enabled) return;
    // Must run while sound_enabled is still set and the host is open: Kill_Sound returns at once
    // when sound is off, which would leave duplicates unreleased.
    Flush_Sound_Buffers();
    Host_Sound_Close();
    lpDS = 0;
    sound_enabled = 0;
}

void Sound_Init() {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    for (SoundChannel& c : sound_channels) {
        Idle_Channel(c);
        // Idle_Channel does not touch the lock, so it is cleared separately.
        c.locked = 0;
    }
}

void Sound_Reset() {
    Sound_Init();
}

void Master_Sound_Volume(i32 v) {
    // The sign is dropped and the size capped, so -5000 gives 4095. Widening to 64 bits first
    // keeps the negation of the lowest i32 from overflowing. Channels already playing keep their
    // level until Calc_Volume is next run for them.
    i64 a = v < 0 ? -(i64)v : v;
    master_volume = (i32)(a > 4095 ? 4095 : a);
}

void Master_CD_Volume(i32) {}

// Walks the RIFF chunks and keeps the first format and the first data chunk; returns 1 only when
// both are found. The pointers in out lead into wave, so the image must outlive them.
i32 DSParseWaveResource(const u8* wave, u32 size, Wave_Resource* out) {
    if (!wave || size < 12 || std::memcmp(wave, "RIFF", 4) != 0 ||
        std::memcmp(wave + 8, "WAVE", 4) != 0)
        return 0;
    // The chunks end at the RIFF size, and never past the image.
    u64 end = 8 + (u64)Read_U32(wave + 4);
    if (end > size) end = size;
    out->format = out->data = nullptr;
    out->format_size = out->data_size = 0;
    u64 at = 12;
    while (at + 8 <= end) {
        const u8* chunk = wave + at;
        u32 length = Read_U32(chunk + 4);
        // The loop condition guarantees at + 8 <= end, so this unsigned subtraction cannot wrap.
        if (length > end - at - 8) return 0; // a chunk running past the end
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !out->format) {
            // Fourteen bytes reach through the block alignment at offsets 12 and 13, the last
            // field that DSLoadSoundBuffer needs.
            if (length < 14) return 0;
            out->format = chunk + 8;
            out->format_size = length;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !out->data) {
            out->data = chunk + 8;
            out->data_size = length;
        }
        // Chunks are padded to an even length: one of 5 bytes at offset 12 puts the next at 12 + 8
        // + 5 + 1 = 26. The 64-bit sum cannot wrap.
        at += 8 + (u64)length + (length & 1);
    }
    return out->format && out->data;
}

// Makes a host buffer from a wave image, or returns 0 if it is malformed or not plain PCM.
u32 DSLoadSoundBuffer(const u8* wave, u32 size) {
    Wave_Resource w;
    if (!DSParseWaveResource(wave, size, &w)) return 0;
    const u8* f = w.format;
    u32 tag = f[0] | (f[1] << 8);
    u32 channels = f[2] | (f[3] << 8);
    u32 rate = Read_U32(f + 4);
    u32 align = f[12] | (f[13] << 8);
    // A 14-byte format record has no bits per sample: the block alignment gives them.
    u32 bits =
        w.format_size >= 16 ? (u32)(f[14] | (f[15] << 8)) : (channels ? align * 8 / channels : 0);
    // The block alignment must equal one whole frame, for example 2 channels x 16 bits / 8 = 4
    // bytes, and the data must hold at least one frame.
    if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
        align != channels * bits / 8 || w.data_size < align)
        return 0;
    return Host_Sound_Create((int)channels, (int)bits, rate, w.data, w.data_size);
}

u32 Sound_Bank_Count(const u8* bank, i32 length) {
    if (!bank || length < 16)
        System_Error("Load_Sound_Bank", "VAGS\\BANK1.SBK: no header", __FILE__, __LINE__);
    u32 count = Read_U32(bank + 12);
    if (count > (u32)MAX_SOUND_SAMPLES)
        System_Error("Load_Sound_Bank", "VAGS\\BANK1.SBK: more than 64 samples", __FILE__,
                     __LINE__);
    // The count is at most 64 by now, so the table's end is at most 16 + 28 * 64 = 1808 and the
    // sum cannot overflow.
    if (16 + 28 * count > (u32)length)
        System_Error("Load_Sound_Bank", "VAGS\\BANK1.SBK: sample table past the end", __FILE__,
                     __LINE__);
    return count;
}

// Replaces all loaded samples with those of the bank and writes each sample's number into its
// descriptor, where Play_Sound reads it. Returns the size of header plus table, so 3 samples give
// 100.
i32 Load_Sound_Bank(u8* bank, i32 length) {
    if (!sound_enabled) return 0;
    // The bank is checked before the lock is taken: a fatal error must not hold it while the
    // shell closes down, since the timer's bookkeeping waits for it.
    u32 count = Sound_Bank_Count(bank, length);
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    Flush_Sound_Buffers();
    for (u32 i = 0; i < count; i++) {
        u8* desc = bank + 16 + 28 * i;
        u32 offset = Read_U32(desc);
        i32 n = num_sound_samples++;
        // A sample that fails to load still uses up a number, with handle 0, which keeps the
        // numbers in step with the descriptors. The length passed is all that remains of the bank;
        // the wave's own RIFF size ends it sooner.
        sample_info[n] =
            offset < (u32)length ? DSLoadSoundBuffer(bank + offset, (u32)length - offset) : 0;
        u32 id = (u32)n;
        std::memcpy(desc + 4, &id, 4);
    }
    return 16 + 28 * (i32)count;
}

i32 Load_In_Sample(u8* wave, u32 length) {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    if (!sound_enabled || num_sound_samples >= MAX_SOUND_SAMPLES) return 0;
    i32 n = num_sound_samples++;
    sample_info[n] = DSLoadSoundBuffer(wave, length);
    return n;
}

// Turns a linear volume, scaled by master_volume, into the host's logarithmic scale from -10000 to
// 0. With the master at 4095, 4095 gives 0, 2047 gives 2768 * log10(0.5) = -833 and 0 gives -9999.
// Adding 1 keeps the logarithm away from zero.
i32 Calc_Volume(i32 v) {
    i64 a = v < 0 ? -(i64)v : v;
    if (a > 4095) a = 4095;
    a = a * master_volume / 4095;
    double db = 2768.0 * std::log10((double)(a + 1) / 4096.0);
    i32 r = (i32)db; // truncates toward zero
    return r < -10000 ? -10000 : r > 0 ? 0 : r;
}

// Picks the first unlocked channel from next_channel on, whether or not it is playing; the caller
// kills what it holds. The argument has no effect. With next_channel at 3 and channel 3 locked, it
// returns 0 and the next search starts at 1. Returns -1 when all are locked.
i32 Find_Spare_Channel(i32) {
    for (i32 k = 0; k < NUM_SOUND_CHANNELS; k++) {
        i32 c = (next_channel + k) % NUM_SOUND_CHANNELS;
        if (!sound_channels[c].locked) {
            next_channel = (c + 1) % NUM_SOUND_CHANNELS;
            return c;
        }
    }
    return -1;
}

// Frequency in Hz for the host: rate x pitch, kept within what a buffer can play.
static u32 Host_Frequency(i64 hz) {
    return (u32)(hz < 100 ? 100 : hz > 200000 ? 200000 : hz);
}

// Starts a sample and returns its channel, or -1 if nothing plays. A pitch of 4096 is the sample's
// own rate, so 22050 Hz at 8192 plays at 44100. A channel named by the caller is used even if
// locked, since locks only steer the search for a spare one.
i32 Play_Sound(i32 channel, SampleDesc* bank, i32 sample, i32 volume, i32 pitch, i32 pan) {
    if (!sound_enabled) return -1;
    if (channel < -1 || channel > 3)
        System_Error("Play_Sound", "Invalid Channel", __FILE__, __LINE__);
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    if (channel == CHANNEL_ANY) {
        channel = Find_Spare_Channel(bank[sample].priority);
        if (channel < 0) return -1;
    }
    // Comes before the duplicate check: once this channel is idle, restarting the sample it was
    // playing can use the original buffer again.
    Kill_Sound(channel);
    SoundChannel& c = sound_channels[channel];
    const SampleDesc& d = bank[sample];
    // Descriptors past the bank's count keep the file's id: only loaded numbers have a buffer.
    u32 buffer = d.id < (u32)num_sound_samples ? sample_info[d.id] : 0;
    i16 duplicate = 0;
    if (buffer) {
        for (const SoundChannel& other : sound_channels)
            if (other.sample_id == (i16)d.id) duplicate = 1;
        // The original buffer is already in use on another channel, so this one needs its own
        // copy. A failed copy yields 0 and ends in the failure branch below.
        if (duplicate) buffer = Host_Sound_Duplicate(buffer);
    }
    i32 v = Calc_Volume(volume);
    if (buffer) {
        // An original buffer is reused from play to play and may have been stopped midway, so it
        // is rewound.
        Host_Sound_Set_Position(buffer, 0);
        Host_Sound_Set_Pan(buffer, pan * 2);
        Host_Sound_Set_Volume(buffer, v);
        Host_Sound_Set_Frequency(buffer, Host_Frequency((i64)d.rate * pitch / 4096));
    }
    if (!buffer || !Host_Sound_Play(buffer, d.repeat != 0)) {
        // Only a duplicate is released; the original stays in sample_info for later plays.
        if (buffer && duplicate) Host_Sound_Release(buffer);
        Idle_Channel(c);
        return -1;
    }
    sound_channel_starts[channel]++;
    c.sample = buffer;
    c.loop = d.repeat != 0; // nonzero: loops, whatever its high bits
    c.priority = (i16)d.priority;
    c.rate = (u32)d.rate;
    c.sample_id = (i16)d.id;
    c.duplicate = duplicate;
    c.volume = (i16)v;
    return channel;
}

// Changes the sound now on the channel and does nothing if it is idle. The pitch applies to the
// stored sample rate, so repeated calls do not build up.
void Modify_Sound(i32 channel, i32 volume, i32 pitch, i32 pan) {
    if (channel < 0 || channel > 3)
        System_Error("Modify_Sound", "Invalid Channel", __FILE__, __LINE__);
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    SoundChannel& c = sound_channels[channel];
    if (!sound_enabled || !c.sample) return;
    Host_Sound_Set_Pan(c.sample, pan * 2);
    c.volume = (i16)Calc_Volume(volume);
    Host_Sound_Set_Volume(c.sample, c.volume);
    Host_Sound_Set_Frequency(c.sample, Host_Frequency(((i64)c.rate * pitch) >> 12));
}

void Kill_Sound(i32 channel) {
    if (channel < 0 || channel > 3)
        System_Error("Kill_Sound", "Invalid Channel", __FILE__, __LINE__);
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    SoundChannel& c = sound_channels[channel];
    if (!sound_enabled || !c.sample) return;
    Host_Sound_Stop(c.sample);
    if (c.duplicate) Host_Sound_Release(c.sample);
    Idle_Channel(c);
}

void Sound_Stop() {
    for (i32 c = 0; c < NUM_SOUND_CHANNELS; c++)
        Kill_Sound(c);
}

// Mutes the channels but lets their buffers run on. The volume field is not changed, because
// Sound_Restart takes the level from it; a sound that does not loop may end in the meantime and be
// freed by Sound_Timer.
void Sound_Pause() {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    if (!sound_enabled) return;
    for (SoundChannel& c : sound_channels)
        if (c.sample) Host_Sound_Set_Volume(c.sample, -10000);
}

void Sound_Restart() {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    if (!sound_enabled) return;
    for (SoundChannel& c : sound_channels)
        if (c.sample) Host_Sound_Set_Volume(c.sample, c.volume);
}

// Both ends are included. The range is checked before the lock is taken, so a fatal error does not
// hold it.
static void Set_Locks(i32 first, i32 last, i16 locked) {
    if (!sound_enabled) return;
    if (first < 0 || last > 3) System_Error("Lock_Channel", "Invalid Channels", __FILE__, __LINE__);
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    for (i32 c = first; c <= last; c++)
        sound_channels[c].locked = locked;
}

void Lock_Channel(i32 first, i32 last) {
    Set_Locks(first, last, 1);
}
void Unlock_Channel(i32 first, i32 last) {
    Set_Locks(first, last, 0);
}

// Frees channels whose one-shot sound has ended. Clearing sample_id matters to Play_Sound, which
// would otherwise go on making duplicates of a sample no longer playing.
void Sound_Timer() {
    std::lock_guard<std::recursive_mutex> lock(channel_lock);
    if (!sound_enabled) return;
    for (SoundChannel& c : sound_channels) {
        if (c.loop || !c.sample || Host_Sound_Playing(c.sample)) continue;
        if (c.duplicate) Host_Sound_Release(c.sample);
        c.sample = 0;
        c.duplicate = 0;
        c.sample_id = -1;
        c.priority = 256;
        c.volume = -10000;
    }
}

void Echo_Malloc() {}
void Echo_Free() {}
void Set_Echo_Mode(void*) {}
void Set_Echo_Depth(void*) {}

// ---------------------------------------------------------------------------------------------
// CD audio from track files.

i32 CD_DeviceOpen = 0;
u32 CD_DeviceID = 0;
u32 CD_PlayFrom = 0, CD_PlayTo = 0;
i32 CD_Repeat = 0;
// Means started and not stopped: it stays 1 when a track runs out by itself, and Check_For_CD_Loop
// relies on that.
volatile i32 CD_Playing = 0;
MCI_Play_Parms mciPlayParms = {0, 0};

// The timer's loop check and the main thread's commands take turns.
static std::recursive_mutex cd_lock;
static char cd_file[32]; // the track file last played, where a restart resumes
static const char MUSIC_FOLDER[] = "music";

// The file of a CD track: the first of the known kinds that is there as a regular file.
static i32 Track_File(u32 track, char* path, size_t size) {
    // The order is the preference: if a track exists as both ogg and mp3, the ogg is played.
    static const char* const kinds[] = {"ogg", "flac", "wav", "mp3"};
    for (const char* kind : kinds) {
        std::snprintf(path, size, "%s/track%02u.%s", MUSIC_FOLDER, track & 0xFF, kind);
        int fd = Open_Regular_File(path);
        if (fd >= 0) {
            close(fd);
            return 1;
        }
    }
    return 0;
}

// Plays the cued track from its start. 1 on success.
static i32 Play_Cued_Range() {
    char path[32];
    mciPlayParms.dwFrom = CD_PlayFrom;
    mciPlayParms.dwTo = CD_PlayTo;
    if (!Track_File(CD_PlayFrom, path, sizeof path)) return 0;
    // Copies the whole array, so path and cd_file must keep the same size. A missing track returns
    // earlier and leaves the previous name in place.
    std::memcpy(cd_file, path, sizeof cd_file);
    return Host_Music_Play(path, 0);
}

i32 CD_Open() {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (CD_DeviceOpen) return 1;
    if (!Host_Music_Open(MUSIC_FOLDER)) return 0;
    CD_DeviceOpen = 1;
    CD_DeviceID = 1;
    // Forgets the track of an earlier session, so CD_Restart begins with the cued one.
    cd_file[0] = 0;
    return 1;
}

void CD_Close() {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (!CD_DeviceOpen) return;
    Host_Music_Close();
    CD_DeviceOpen = 0;
    CD_DeviceID = 0;
    CD_Playing = 0;
}

void CD_Init() {}
void Read_CD_Toc() {}

// Only cues a track; Start_CD_Audio plays it. The file number is one above the argument, so track
// 1 selects track02.
void CD_Play(i32 track, i32 repeat) {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (!CD_DeviceOpen) return;
    CD_PlayFrom = (u32)(track + 1) & 0xFF;
    CD_PlayTo = (u32)(track + 2) & 0xFF;
    // Keeps Check_For_CD_Loop from starting the newly cued track before Start_CD_Audio does.
    CD_Playing = 0;
    CD_Repeat = repeat;
}

void Start_CD_Audio() {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (!CD_DeviceOpen) return;
    if (Play_Cued_Range()) CD_Playing = 1;
}

void CD_Stop() {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (!CD_DeviceOpen) return;
    Host_Music_Stop();
    CD_Playing = 0;
}

void CD_Pause() {
    // A stop is enough, as CD_Restart asks the host for the position to resume from.
    CD_Stop();
}

void CD_Restart() {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (!CD_DeviceOpen) return;
    // From where the last track stopped; with nothing played yet, the cued track's start.
    i32 ok = cd_file[0] ? Host_Music_Play(cd_file, Host_Music_Position()) : Play_Cued_Range();
    if (ok) CD_Playing = 1;
}

void Check_For_CD_Loop() {
    std::lock_guard<std::recursive_mutex> lock(cd_lock);
    if (!CD_DeviceOpen || !CD_Repeat || CD_Playing != 1) return;
    // CD_Stop would have cleared CD_Playing, so silence here means the track reached its end. If
    // the replay fails, the flag stays 1 and the next call tries again.
    if (!Host_Music_Playing() && Play_Cued_Range()) CD_Playing = 1;
}
