// The mixer: sound buffers resampled by linear interpolation, volume and pan in hundredths of a
// decibel as the engine gives them, and two streams, summed into 16-bit stereo.
#include "host/common/mixer.h"
#include "host/host.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Sample data as 16-bit frames; duplicates share it.
struct Sample_Data {
    // Interleaved when stereo: left of frame i is at 2 * i, right at 2 * i + 1.
    std::vector<int16_t> samples;
    int channels = 1;
    uint32_t frames = 0;
};

// One slot of the voices table. Clearing a slot must carry generation over, so that ids given out
// earlier stop matching.
struct Voice {
    std::shared_ptr<const Sample_Data> data;
    uint16_t generation = 0;
    int used = 0;
    int playing = 0;
    int loop = 0;
    // The high half is the frame index, the low half the fraction: one and a half frames is
    // 0x180000000. It stays below the frame count, which render_voice relies on when it indexes
    // samples.
    uint64_t position = 0; // 32.32 frames
    uint32_t frequency = 0;
    int32_t volume = 0;
    int32_t pan = 0;
};

// A ring of queued frames: read is the oldest, count how many wait, both in frames. An empty ring
// vector marks a stream that has not been touched yet, which Mixer_Render skips.
struct Stream {
    std::vector<int16_t> ring; // stereo frames
    int capacity = 0, read = 0, count = 0;
    uint64_t played = 0;
    int32_t volume = 0;
};

constexpr int MAX_BUFFERS = 1024;
constexpr int STREAM_FRAMES = MIXER_RATE * 2;

// A peak limiter on the mixed sum: where the sum would pass LIMIT_LEVEL the gain drops at once
// to hold it there, then comes back over about a tenth of a second. Below the level the gain
// stays exactly 1, so a mix that does not reach it comes out unchanged.
constexpr double LIMIT_LEVEL = 32600.0;
// About 0.000227: the gap to full gain shrinks to some 37% after 4410 frames.
const double LIMIT_RECOVERY = 1.0 - std::exp(-1.0 / (0.1 * MIXER_RATE)); // per frame

// Guards the voices, streams, flags and limiter gain below. The functions in this namespace do not
// lock, so their callers must hold it.
std::mutex mix_lock;
Voice voices[MAX_BUFFERS];
Stream streams[MIXER_STREAMS];
int sound_open = 0;
int voices_held = 0;     // the window is inactive
double limit_gain = 1.0; // the limiter's gain, 0..1

// Separate from mix_lock, and the two are never held together here: the device is opened and
// closed with mix_lock free, since Mixer_Render takes that one.
std::mutex device_lock;
int device_users = 0;

// An id holds the slot number plus one in its low half and the slot's generation in the high half:
// slot 3 at generation 2 is 0x00020004. Id 0 wraps to a huge index and is refused. The pointer is
// good only while mix_lock is held.
Voice* find(uint32_t id) {
    uint32_t index = (id & 0xFFFF) - 1;
    if (index >= MAX_BUFFERS) return nullptr;
    Voice* v = &voices[index];
    if (!v->used || v->generation != (id >> 16)) return nullptr;
    return v;
}

// Takes the first free slot and returns its new id, or 0 when all are used. The voice starts
// stopped, at frame 0, with full volume and centred pan.
uint32_t add_voice(std::shared_ptr<const Sample_Data> data, uint32_t frequency) {
    for (int i = 0; i < MAX_BUFFERS; i++) {
        Voice& v = voices[i];
        if (v.used) continue;
        uint16_t generation = (uint16_t)(v.generation + 1);
        v = Voice();
        v.generation = generation;
        v.used = 1;
        v.data = std::move(data);
        v.frequency = frequency;
        return ((uint32_t)generation << 16) | (uint32_t)(i + 1);
    }
    return 0;
}

// Amplitude of an attenuation in hundredths of a decibel; -10000 and below is silence.
float gain(int32_t hundredths) {
    if (hundredths <= -10000) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    // Amplitude falls tenfold every 20 dB: -2000 gives 0.1, -600 about 0.5.
    return (float)std::pow(10.0, hundredths / 2000.0);
}

void render_voice(Voice& v, float* mix, int frames) {
    const Sample_Data& d = *v.data;
    // A frequency of 0 would never advance, leaving the voice playing one frame for ever.
    if (d.frames == 0 || v.frequency == 0) {
        v.playing = 0;
        return;
    }
    // Pan only weakens the far side: pan 2000 leaves the right at amp and takes the left to a
    // tenth of it.
    float amp = gain(v.volume);
    float left = amp * (v.pan > 0 ? gain(-v.pan) : 1.0f);
    float right = amp * (v.pan < 0 ? gain(v.pan) : 1.0f);
    // Source frames per output frame in 32.32: 22050 Hz gives 0x80000000, half a frame.
    uint64_t step = ((uint64_t)v.frequency << 32) / MIXER_RATE;
    uint64_t end = (uint64_t)d.frames << 32;
    const int16_t* s = d.samples.data();
    int stereo = d.channels == 2;
    for (int n = 0; n < frames; n++) {
        uint32_t i = (uint32_t)(v.position >> 32);
        float f = (float)(uint32_t)v.position * (1.0f / 4294967296.0f);
        // The frame after the last is the first when looping, so the seam is continuous.
        uint32_t j = i + 1 < d.frames ? i + 1 : (v.loop ? 0 : i);
        if (stereo) {
            float l = s[2 * i] + (s[2 * j] - s[2 * i]) * f;
            float r = s[2 * i + 1] + (s[2 * j + 1] - s[2 * i + 1]) * f;
            mix[2 * n] += l * left;
            mix[2 * n + 1] += r * right;
        } else {
            float m = s[i] + (s[j] - s[i]) * f;
            mix[2 * n] += m * left;
            mix[2 * n + 1] += m * right;
        }
        v.position += step;
        if (v.position >= end) {
            if (v.loop) {
                // A remainder, not one subtraction, because a step can be longer than the sound: 3
                // frames at 200000 Hz advance about 4.5 frames at a time.
                v.position %= end;
            } else {
                // Rewound here because Host_Sound_Play does not move the position: a finished
                // sound starts over, a stopped one resumes.
                v.position = 0;
                v.playing = 0;
                return;
            }
        }
    }
}

// Mixes what is queued, up to frames. When the queue runs short the rest of the mix is left as it
// is and played counts only the frames really taken.
void render_stream(Stream& st, float* mix, int frames) {
    int n = frames < st.count ? frames : st.count;
    float amp = gain(st.volume);
    for (int k = 0; k < n; k++) {
        int at = (st.read + k) % st.capacity;
        mix[2 * k] += st.ring[2 * at] * amp;
        mix[2 * k + 1] += st.ring[2 * at + 1] * amp;
    }
    st.read = (st.read + n) % st.capacity;
    st.count -= n;
    st.played += (uint64_t)n;
}

// Allocates the ring on first use, so the capacity is never 0 where it is used as a divisor.
Stream* stream(int id) {
    if (id < 0 || id >= MIXER_STREAMS) return nullptr;
    Stream& st = streams[id];
    if (st.ring.empty()) {
        st.capacity = STREAM_FRAMES;
        st.ring.assign((size_t)st.capacity * 2, 0);
    }
    return &st;
}

} // namespace

void Mixer_Render(int16_t* out, int frames) {
    // Kept per thread so that its memory is reused; assign clears it for each call.
    thread_local std::vector<float> mix;
    mix.assign((size_t)frames * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mix_lock);
    if (!voices_held)
        for (Voice& v : voices)
            if (v.used && v.playing) render_voice(v, mix.data(), frames);
    for (int i = 0; i < MIXER_STREAMS; i++)
        if (!streams[i].ring.empty()) render_stream(streams[i], mix.data(), frames);
    for (int n = 0; n < frames; n++) {
        limit_gain += (1.0 - limit_gain) * LIMIT_RECOVERY;
        // The recovery only approaches 1, so it is snapped there to let quiet mixes through
        // unchanged.
        if (limit_gain > 0.9999) limit_gain = 1.0;
        const double peak = std::max(std::fabs(mix[2 * n]), std::fabs(mix[2 * n + 1]));
        // One gain from the louder channel serves both, keeping the stereo balance: a peak of
        // 65200 gives 0.5.
        if (peak * limit_gain > LIMIT_LEVEL) limit_gain = LIMIT_LEVEL / peak;
        for (int c = 0; c < 2; c++) {
            const double m = mix[2 * n + c] * limit_gain;
            out[2 * n + c] = (int16_t)(m > 32767.0    ? 32767
                                       : m < -32768.0 ? -32768
                                                      : (int)std::lrint(m));
        }
    }
}

void Mixer_Set_Active(int active) {
    std::lock_guard<std::mutex> lock(mix_lock);
    voices_held = !active;
}

int Mixer_Acquire() {
    std::lock_guard<std::mutex> lock(device_lock);
    // A failed open leaves the count at 0, so the next user tries again.
    if (device_users == 0 && !Mixer_Device_Open()) return 0;
    device_users++;
    return 1;
}

void Mixer_Release() {
    std::lock_guard<std::mutex> lock(device_lock);
    if (device_users == 0) return;
    if (--device_users == 0) Mixer_Device_Close();
}

void Mixer_Stream_Reset(int id) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Stream* st = stream(id);
    if (!st) return;
    // Old samples stay in the ring but are unreachable with count 0. The volume is kept.
    st->read = st->count = 0;
    st->played = 0;
}

int Mixer_Stream_Write(int id, const int16_t* frames, int count) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Stream* st = stream(id);
    if (!st || count <= 0) return 0;
    int n = st->capacity - st->count;
    if (n > count) n = count;
    for (int k = 0; k < n; k++) {
        // The first free frame, wrapped: with read 88000 and count 300 of 88200, writing starts at
        // 100.
        int at = (st->read + st->count + k) % st->capacity;
        st->ring[2 * at] = frames[2 * k];
        st->ring[2 * at + 1] = frames[2 * k + 1];
    }
    st->count += n;
    return n;
}

int Mixer_Stream_Queued(int id) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Stream* st = stream(id);
    return st ? st->count : 0;
}

int Mixer_Stream_Space(int id) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Stream* st = stream(id);
    return st ? st->capacity - st->count : 0;
}

uint64_t Mixer_Stream_Played(int id) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Stream* st = stream(id);
    // Together with the queued count this makes up the frames accepted since the reset.
    return st ? st->played : 0;
}

void Mixer_Stream_Set_Volume(int id, int32_t volume) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Stream* st = stream(id)) st->volume = volume;
}

// --- sound buffers ---------------------------------------------------------------------------

int Host_Sound_Open() {
    {
        std::lock_guard<std::mutex> lock(mix_lock);
        if (sound_open) return 1;
    }
    if (!Mixer_Acquire()) return 0;
    std::lock_guard<std::mutex> lock(mix_lock);
    sound_open = 1;
    return 1;
}

void Host_Sound_Close() {
    {
        std::lock_guard<std::mutex> lock(mix_lock);
        if (!sound_open) return;
        sound_open = 0;
        limit_gain = 1.0;
        for (Voice& v : voices)
            if (v.used) {
                uint16_t generation = v.generation;
                v = Voice();
                v.generation = generation;
            }
    }
    // Called after the block has let go of mix_lock, as the device may close here.
    Mixer_Release();
}

uint32_t Host_Sound_Create(int channels, int bits, uint32_t rate, const uint8_t* data,
                           uint32_t bytes) {
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16) || !data) return 0;
    uint32_t frame_bytes = (uint32_t)(channels * bits / 8);
    auto d = std::make_shared<Sample_Data>();
    d->channels = channels;
    // An incomplete last frame is dropped: 7 bytes of 16-bit mono make 3 frames.
    d->frames = bytes / frame_bytes;
    if (d->frames == 0) return 0;
    d->samples.resize((size_t)d->frames * channels);
    // Done before taking the lock, so a long conversion does not hold up mixing. Unsigned 8-bit
    // values are centred and widened: 0 becomes -32768, 128 becomes 0, 255 becomes 32512.
    for (size_t i = 0; i < d->samples.size(); i++)
        d->samples[i] = bits == 8 ? (int16_t)((data[i] - 128) * 256)
                                  : (int16_t)(data[2 * i] | (data[2 * i + 1] << 8));
    std::lock_guard<std::mutex> lock(mix_lock);
    if (!sound_open) return 0;
    return add_voice(std::move(d), rate);
}

uint32_t Host_Sound_Duplicate(uint32_t buffer) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Voice* v = find(buffer);
    if (!v) return 0;
    Voice copy = *v;
    // The duplicate takes the current frequency, volume and pan, but starts stopped at frame 0.
    // When no slot is free the id is 0, which find refuses.
    uint32_t id = add_voice(copy.data, copy.frequency);
    if (Voice* d = find(id)) {
        d->volume = copy.volume;
        d->pan = copy.pan;
    }
    return id;
}

// The sample data is freed with the last voice that shares it.
void Host_Sound_Release(uint32_t buffer) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Voice* v = find(buffer)) {
        uint16_t generation = v->generation;
        *v = Voice();
        v->generation = generation;
    }
}

int Host_Sound_Play(uint32_t buffer, int loop) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Voice* v = find(buffer);
    if (!v) return 0;
    v->loop = loop != 0;
    v->playing = 1;
    return 1;
}

void Host_Sound_Stop(uint32_t buffer) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Voice* v = find(buffer)) v->playing = 0;
}

void Host_Sound_Set_Position(uint32_t buffer, uint32_t sample) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Voice* v = find(buffer))
        v->position = sample < v->data->frames ? (uint64_t)sample << 32 : 0;
}

void Host_Sound_Set_Volume(uint32_t buffer, int32_t volume) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Voice* v = find(buffer)) v->volume = volume < -10000 ? -10000 : volume > 0 ? 0 : volume;
}

void Host_Sound_Set_Pan(uint32_t buffer, int32_t pan) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Voice* v = find(buffer)) v->pan = pan < -10000 ? -10000 : pan > 10000 ? 10000 : pan;
}

// Frequencies are kept within 100 Hz..200 kHz, the range the buffers were made for.
void Host_Sound_Set_Frequency(uint32_t buffer, uint32_t hz) {
    std::lock_guard<std::mutex> lock(mix_lock);
    if (Voice* v = find(buffer)) v->frequency = hz < 100 ? 100 : hz > 200000 ? 200000 : hz;
}

uint32_t Host_Sound_Get_Frequency(uint32_t buffer) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Voice* v = find(buffer);
    return v ? v->frequency : 0;
}

// A one-shot sound turns 0 once its last frame is mixed; an unknown or released id also gives 0.
int Host_Sound_Playing(uint32_t buffer) {
    std::lock_guard<std::mutex> lock(mix_lock);
    Voice* v = find(buffer);
    return v && v->playing;
}
