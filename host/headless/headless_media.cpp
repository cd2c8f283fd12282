// The headless sound device, music stand-in and movie player.
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "host/headless/headless.h"
#include "host/headless/headless_internal.h"

#include <filesystem>
#include <mutex>

namespace {

std::mutex media_lock; // the timer may ask about the music while the main thread changes it
int device_open = 0;

// Nothing advances the music as time passes: its position is worked out from the clock whenever it
// is asked for.
struct Music {
    int open = 0;
    int playing = 0;
    uint32_t started = 0; // clock at play
    uint32_t from = 0;    // ms into the file at play
    uint32_t length = 0;  // ms
    uint32_t stopped_at = 0;
    std::vector<std::string> calls;
} music;

struct Movie {
    Media_Movie* movie = nullptr;
    int playing = 0;
    int frames = 0;
    int placed = 0, x = 0, y = 0, w = 0, h = 0;
} movie;

// Callers hold media_lock, and since std::mutex is not recursive this must not take it again.
// Music played from 5000 ms at clock 100 stands at 5250 when the clock reads 350; past the end the
// result stays at the length.
uint32_t music_position() {
    if (!music.playing) return music.stopped_at;
    uint32_t at = music.from + (Headless_Clock() - music.started);
    return at < music.length ? at : music.length;
}

} // namespace

int Mixer_Device_Open() {
    if (Headless_Failing("sound")) return 0;
    device_open = 1;
    return 1;
}

void Mixer_Device_Close() {
    device_open = 0;
}

void Headless_Mix(int16_t* out, int frames) {
    Mixer_Render(out, frames);
}
int Headless_Sound_Device_Open() {
    return device_open;
}

void Headless_Media_Reset() {
    // These calls come before the lock because Host_Music_Close takes it itself and would
    // otherwise deadlock. The movie must also be closed before its record is overwritten, which
    // would lose the pointer to it.
    Host_Movie_Close();
    Host_Music_Close();
    Host_Sound_Close();
    std::lock_guard<std::mutex> lock(media_lock);
    // Clears the call record too, including the "close" that may just have been added.
    music = Music();
    movie = Movie();
}

// --- music -----------------------------------------------------------------------------------

const std::vector<std::string>& Headless_Music_Calls() {
    return music.calls;
}
void Headless_Clear_Music_Calls() {
    std::lock_guard<std::mutex> lock(media_lock);
    music.calls.clear();
}

int Host_Music_Open(const char* folder) {
    std::lock_guard<std::mutex> lock(media_lock);
    // Recorded before the check, so an attempt on a missing folder shows in the record too.
    music.calls.push_back(std::string("open ") + folder);
    std::error_code ec;
    // The error_code form reports a bad path as false instead of throwing.
    music.open = std::filesystem::is_directory(folder, ec);
    return music.open;
}

void Host_Music_Close() {
    std::lock_guard<std::mutex> lock(media_lock);
    // Closing music that is not open leaves no line in the record.
    if (!music.open) return;
    music.calls.push_back("close");
    music.open = 0;
    music.playing = 0;
}

int Host_Music_Play(const char* path, uint32_t from_ms) {
    // Measured before the lock is taken, so a timer proc asking about the music does not wait for
    // it.
    uint32_t length = Media_Duration_Ms(path);
    std::lock_guard<std::mutex> lock(media_lock);
    music.calls.push_back(std::string("play ") + path + " " + std::to_string(from_ms));
    // The former track ends even if the new one is then refused.
    music.playing = 0;
    // The start must lie inside the file: for one of 3000 ms, 2999 plays and 3000 returns 0.
    if (!music.open || length == 0 || from_ms >= length) return 0;
    music.playing = 1;
    music.started = Headless_Clock();
    music.from = from_ms;
    music.length = length;
    return 1;
}

void Host_Music_Stop() {
    std::lock_guard<std::mutex> lock(media_lock);
    music.calls.push_back("stop");
    // Must come before playing is cleared, since music_position then returns stopped_at itself.
    music.stopped_at = music_position();
    music.playing = 0;
}

int Host_Music_Playing() {
    std::lock_guard<std::mutex> lock(media_lock);
    // The playing flag stays set when a track runs out; reaching the length is what marks the end.
    return music.playing && music_position() < music.length;
}

uint32_t Host_Music_Position() {
    std::lock_guard<std::mutex> lock(media_lock);
    return music_position();
}

void Host_Music_Set_Volume(int32_t volume) {
    std::lock_guard<std::mutex> lock(media_lock);
    music.calls.push_back("volume " + std::to_string(volume));
}

// --- movies ----------------------------------------------------------------------------------

int Headless_Movie_Frames() {
    return movie.frames;
}
int Headless_Movie_Open() {
    return movie.movie != nullptr;
}
int Headless_Movie_Placed(int* x, int* y, int* w, int* h) {
    *x = movie.x;
    *y = movie.y;
    *w = movie.w;
    *h = movie.h;
    return movie.placed;
}

int Host_Movie_Open(const char* path) {
    Host_Movie_Close();
    // Resets the picture count and the placement, so Host_Movie_Place has to follow the open, not
    // precede it.
    movie = Movie();
    movie.movie = Media_Movie_Open(path);
    return movie.movie != nullptr;
}

void Host_Movie_Place(int x, int y, int w, int h) {
    movie.placed = 1;
    movie.x = x;
    movie.y = y;
    movie.w = w;
    movie.h = h;
}

int Host_Movie_Play() {
    if (!movie.movie) return 0;
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    movie.playing = 1;
    return 1;
}

// The picture count and placement are kept until the next open or a reset, so a test can still
// read them after the movie is closed.
void Host_Movie_Close() {
    if (!movie.movie) return;
    Media_Movie_Close(movie.movie);
    movie.movie = nullptr;
    movie.playing = 0;
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
}

int Headless_Movie_Poll(Host_Event* event) {
    if (!movie.movie || !movie.playing) return 0;
    Media_Frame frame;
    // One picture per poll. The answer is 0 while pictures keep coming, so the caller sees an
    // empty queue.
    if (Media_Movie_Next(movie.movie, &frame)) {
        movie.frames = Media_Movie_Frames(movie.movie);
        return 0;
    }
    // Cleared so that the end is reported once; the movie itself stays open until
    // Host_Movie_Close.
    movie.playing = 0;
    event->type = HOST_EVENT_MOVIE_DONE;
    event->value = 0;
    event->flags = 0;
    return 1;
}
