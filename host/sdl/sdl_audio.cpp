// The SDL audio device that plays the mixer, and the music player that streams a decoded
// track into it from a thread of its own.
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "host/host.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// Zero while closed; SDL gives no opened device that id.
SDL_AudioDeviceID device = 0;

void audio_callback(void*, Uint8* stream, int len) {
    // len is in bytes and a stereo 16-bit frame takes 4: the 1024 frames asked for come as 4096
    // bytes.
    Mixer_Render((int16_t*)stream, len / 4);
}

// The music player. music_lock orders the main thread's and the timer thread's calls.
std::mutex music_lock;
// While this is 1 the music holds one mixer reference, however often it is opened.
int music_open = 0;
std::thread feeder;
std::atomic<int> feeding{0}; // the feeder still has sound to hand over
std::atomic<int> stop_feeding{0};
uint32_t music_from = 0; // ms into the file where the stream starts
uint32_t music_stopped_at = 0;
int music_started = 0;

// Runs on the feeder thread, owns audio and closes it on either way out of the loop. at and have
// count stereo frames, hence the * 2 into chunk.
void feed(Media_Audio* audio) {
    int16_t chunk[4096 * 2];
    int have = 0, at = 0;
    while (!stop_feeding.load()) {
        if (at == have) {
            have = Media_Audio_Read(audio, chunk, 4096);
            at = 0;
            if (have == 0) break;
        }
        int n = Mixer_Stream_Write(MIXER_STREAM_MUSIC, chunk + at * 2, have - at);
        at += n;
        // Nothing was taken, so give the mixer time to play some before offering the rest again.
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Media_Audio_Close(audio);
    feeding.store(0);
}

// Called with music_lock held; feed does not take that lock, so the join cannot deadlock. A track
// that ended by itself still leaves a joinable thread, and assigning a new one over it would
// terminate the program.
void stop_feeder() {
    stop_feeding.store(1);
    if (feeder.joinable()) feeder.join();
    // Cleared after the join: sooner, the old feeder could miss the request, and left set it would
    // end the next one at once.
    stop_feeding.store(0);
    feeding.store(0);
}

uint32_t position() {
    return music_from + (uint32_t)(Mixer_Stream_Played(MIXER_STREAM_MUSIC) * 1000 / MIXER_RATE);
}

} // namespace

int Mixer_Device_Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "arena: no sound: %s\n", SDL_GetError());
        return 0;
    }
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = MIXER_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audio_callback;
    // With 0 for the allowed changes SDL converts where it must, so the callback gets the wanted
    // format whatever the hardware uses.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        std::fprintf(stderr, "arena: no sound device: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

void Mixer_Device_Close() {
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music -----------------------------------------------------------------------------------

int Host_Music_Open(const char* folder) {
    std::lock_guard<std::mutex> lock(music_lock);
    if (music_open) return 1;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return 0;
    if (!Mixer_Acquire()) return 0;
    music_open = 1;
    return 1;
}

void Host_Music_Close() {
    std::lock_guard<std::mutex> lock(music_lock);
    if (!music_open) return;
    stop_feeder();
    Mixer_Stream_Reset(MIXER_STREAM_MUSIC);
    music_open = 0;
    music_started = 0;
    Mixer_Release();
}

int Host_Music_Play(const char* path, uint32_t from_ms) {
    std::lock_guard<std::mutex> lock(music_lock);
    if (!music_open) return 0;
    // Taken before the reset and kept, so Host_Music_Position has an answer even if the new track
    // cannot be opened.
    if (music_started) music_stopped_at = position();
    stop_feeder();
    Mixer_Stream_Reset(MIXER_STREAM_MUSIC);
    music_started = 0;
    Media_Audio* audio = Media_Audio_Open(path, from_ms);
    if (!audio) return 0;
    music_from = from_ms;
    music_started = 1;
    // Set before the thread starts; set afterwards it could overwrite the 0 of a feeder that had
    // already finished.
    feeding.store(1);
    feeder = std::thread(feed, audio);
    return 1;
}

void Host_Music_Stop() {
    std::lock_guard<std::mutex> lock(music_lock);
    if (!music_started) return;
    music_stopped_at = position();
    stop_feeder();
    Mixer_Stream_Reset(MIXER_STREAM_MUSIC);
    music_started = 0;
}

int Host_Music_Playing() {
    std::lock_guard<std::mutex> lock(music_lock);
    // feed ends once its last frames are queued, so the track counts as playing until the queue is
    // empty too.
    return music_started && (feeding.load() || Mixer_Stream_Queued(MIXER_STREAM_MUSIC) > 0);
}

uint32_t Host_Music_Position() {
    std::lock_guard<std::mutex> lock(music_lock);
    return music_started ? position() : music_stopped_at;
}

void Host_Music_Set_Volume(int32_t volume) {
    Mixer_Stream_Set_Volume(MIXER_STREAM_MUSIC, volume);
}
