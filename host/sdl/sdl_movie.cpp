// Movies on the SDL back end: pictures decoded on the main thread as they fall due (from the
// event polls of the message pump), shown scaled in the window; the sound goes to the mixer.
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "host/host.h"
#include "host/sdl/sdl_host.h"

#include <SDL.h>

namespace {

struct Movie {
    Media_Movie* movie = nullptr;
    int sound = 0; // holds a reference on the audio device
    SDL_Texture* texture = nullptr;
    int tw = 0, th = 0;
    int placed = 0;
    SDL_Rect place = {0, 0, 0, 0};
    int playing = 0;
    uint32_t start = 0;
    Media_Frame next;
    int has_next = 0;
    // Time of the last picture shown, in ms from start; the end of the movie is reckoned from it.
    uint32_t last_ms = 0;
} mv;

void show(const Media_Frame& f) {
    SDL_Renderer* r = Sdl_Renderer();
    if (!r) return;
    // The texture is kept from picture to picture and made anew when the size changes or an
    // earlier attempt failed.
    if (!mv.texture || mv.tw != f.width || mv.th != f.height) {
        if (mv.texture) SDL_DestroyTexture(mv.texture);
        mv.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       f.width, f.height);
        mv.tw = f.width;
        mv.th = f.height;
        if (!mv.texture) return;
    }
    SDL_UpdateTexture(mv.texture, nullptr, f.argb, f.pitch);
    SDL_Rect dst = mv.place;
    if (!mv.placed) {
        int w = 0, h = 0;
        SDL_RenderGetLogicalSize(r, &w, &h);
        // SDL reports 0 by 0 when no logical size is set; the output's own pixels are used then.
        if (w <= 0 || h <= 0) SDL_GetRendererOutputSize(r, &w, &h);
        // Scaled to fit, its shape kept, centred.
        dst.w = w;
        // Full width is tried first: 320x200 in 640x480 gives 640x400 at y 40. Too tall, as
        // 320x480 is with 960 lines, it takes the full height instead: 320x480 at x 160.
        dst.h = (int)((int64_t)w * f.height / f.width);
        if (dst.h > h) {
            dst.h = h;
            dst.w = (int)((int64_t)h * f.width / f.height);
        }
        dst.x = (w - dst.w) / 2;
        dst.y = (h - dst.h) / 2;
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, mv.texture, nullptr, &dst);
    SDL_RenderPresent(r);
}

} // namespace

int Sdl_Movie_Wait_Ms() {
    if (!mv.playing) return -1;
    uint32_t now = SDL_GetTicks() - mv.start;
    // With no picture left, the last one stays up for 40 ms: shown at 5000, it ends the movie at
    // 5040.
    uint32_t due = mv.has_next ? mv.next.time_ms : mv.last_ms + 40;
    return due > now ? (int)(due - now) : 0;
}

void Sdl_Movie_Update() {
    if (!mv.playing) return;
    Media_Movie_Feed_Sound(mv.movie);
    uint32_t now = SDL_GetTicks() - mv.start;
    // After a late poll this goes through each overdue picture in order until it has caught up.
    while (mv.has_next && mv.next.time_ms <= now) {
        mv.last_ms = mv.next.time_ms;
        show(mv.next); // the picture lives until the next decode
        mv.has_next = Media_Movie_Next(mv.movie, &mv.next);
    }
    if (!mv.has_next && now >= mv.last_ms + 40) {
        // Cleared with the push, so the end is reported once; the movie stays open until
        // Host_Movie_Close.
        mv.playing = 0;
        SDL_Event e;
        SDL_zero(e);
        e.type = Sdl_Movie_Done_Event();
        SDL_PushEvent(&e);
    }
}

int Host_Movie_Open(const char* path) {
    // Closing also clears the placement, so Host_Movie_Place has to come after this call.
    Host_Movie_Close();
    mv.movie = Media_Movie_Open(path);
    if (!mv.movie) return 0;
    mv.sound = Mixer_Acquire();
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    return 1;
}

void Host_Movie_Place(int x, int y, int w, int h) {
    mv.placed = 1;
    mv.place = {x, y, w, h};
}

int Host_Movie_Play() {
    if (!mv.movie) return 0;
    // The first picture is decoded before the clock starts, so its decoding time does not make it
    // late.
    mv.has_next = Media_Movie_Next(mv.movie, &mv.next);
    mv.start = SDL_GetTicks();
    mv.last_ms = 0;
    mv.playing = 1;
    return 1;
}

void Host_Movie_Close() {
    if (mv.movie) Media_Movie_Close(mv.movie);
    if (mv.texture) SDL_DestroyTexture(mv.texture);
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    if (mv.sound) Mixer_Release();
    // Back to the defaults, which makes a second close harmless.
    mv = Movie();
}
