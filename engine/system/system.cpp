// The application shell on the host layer.
#include "engine/system/system.h"
#include "engine/cardsrc/card.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"
#include "engine/movie/movie.h"
#include "engine/padstuff/p_remap.h"
#include "engine/sound/sound.h"
#include "host/host.h"

#include <cstdio>

void* FrameWindow = nullptr;
i32 brush = 0;
const char* MainClass = "TRXWndClass";
i32 app_active = 0;
i32 dd_active = 0;
i32 mode_set = 0;
i32 lpDD = 0, lpDDSPrimary = 0, lpDDSBack = 0, lpDDPalette = 0;
Surface_Desc ddsd = {nullptr, 0};
i32 ddscrw = 0, ddscrh = 0, ddpixdepth = 0;
i32 in_640 = 0;
u32 timer_id = 0;
std::atomic<void (*)()> VSyncCallbackProc{nullptr};
volatile i32 frame_count = 0;

static const u32 TIMER_PERIOD = 400;
static i32 window_class_registered = 0;
static i32 closing = 0; // set while Close_Application runs: activation must not restart the timer

i32 Init_Application(void*) {
    brush = 1;
    window_class_registered = 1;
    Init_Video_Memory();
    if (!Host_Window_Open("PC-KX2")) return 0;
    FrameWindow = (void*)&window_class_registered;
    closing = 0;
    Sound_Start(FrameWindow);
    CD_Open();
    if (!DDInit()) return 0;
    timer_id = Host_Timer_Start(TIMER_PERIOD, VSync_Proc);
    if (!timer_id) return 0;
    Host_Show_Cursor(0);
    app_active = 1;
    return 1;
}

// Takes and dispatches every pending message.
static void Pump_Messages() {
    Host_Event e;
    while (Host_Poll_Event(&e))
        FrameProc(FrameWindow, (u32)e.type, e.value, e.flags);
}

void Close_Application(const char* caption, const char* text) {
    if (!Host_Window_Exists()) return;
    closing = 1;
    CloseCardSystem();
    DDRelease();
    Sound_Remove();
    CD_Stop();
    CD_Close();
    if (timer_id) {
        Host_Timer_Stop(timer_id);
        timer_id = 0;
    }
    Host_Show_Cursor(1);
    // Pending messages are handled, but with the display gone there is nothing to wait for.
    Pump_Messages();
    if (caption) Host_Message_Box(caption, text ? text : "");
    Host_Window_Close();
    FrameWindow = nullptr;
    brush = 0;
    app_active = 0;
}

void SetVideoMode(i32 w, i32 h, i32 bits) {
    in_640 = 0;
    if (bits == 16) {
        if (DDSetMode(w, h, 16)) {
            in_640 = 1;
        } else {
            DDSetMode(320, 240, 8);
            w = 320;
            h = 240;
            bits = 8;
        }
    } else {
        DDSetMode(w, h, bits);
    }
    ddscrw = w;
    ddscrh = h;
    ddpixdepth = bits / 8;
}

i32 DDInit() {
    if (!Host_Video_Open()) return 0;
    lpDD = 1;
    return 1;
}

static void Release_Surfaces() {
    if (lpDDPalette) {
        std::printf("DirectDraw Palette Count = %d\n", Host_Palette_Release());
        lpDDPalette = 0;
    }
    if (lpDDSBack) {
        std::printf("DirectDraw Back Count = %d\n", Host_Video_Release_Back());
        lpDDSBack = 0;
    }
    if (lpDDSPrimary) {
        std::printf("DirectDraw Primary Count = %d\n", Host_Video_Release_Primary());
        lpDDSPrimary = 0;
    }
    ddsd.surface = nullptr;
}

i32 DDSetMode(i32 w, i32 h, i32 bits) {
    mode_set = 1;
    if (!Host_Video_Set_Mode(w, h, bits)) return 0;
    Release_Surfaces();
    if (bits == 16) return 1;
    if (!Host_Video_Create_Surfaces()) return 0;
    lpDDSPrimary = 1;
    std::printf("Created Primary Surface\n");
    lpDDSBack = 1;
    dd_active = 1;
    return 1;
}

void DDRelease() {
    if (lpDD) {
        Release_Surfaces();
        Host_Video_Close();
        lpDD = 0;
    }
    dd_active = 0;
}

// After a lock or flip: 1 when it must be tried again (a busy surface, or a lost one, which is
// restored first). Any other failure is not retried, so a broken surface cannot hang the game.
static int Surface_Retry(int status) {
    if (status == HOST_LOST) {
        Host_Video_Restore_Primary();
        std::printf("Had to Restore Primary Surface!\n");
        return 1;
    }
    return status == HOST_BUSY;
}

void PutDrawEnv() {
    if (dd_active != 1) return;
    u8* pixels = nullptr;
    i32 pitch = 0;
    int status;
    while (Surface_Retry(status = Host_Video_Lock_Back(&pixels, &pitch))) {
    }
    if (status != HOST_OK) return; // no surface to draw on: this frame is not shown
    ddsd.surface = pixels;
    ddsd.pitch = pitch;
    CopyVScreen(pixels, ddscrw, ddscrh);
    Host_Video_Unlock_Back();
}

void CopyVScreen(u8* surface, i32 w, i32 h) {
    // The screen buffer holds at most SCREEN_WIDTH x SCREEN_HEIGHT; a larger mode gets what
    // there is.
    if (w > SCREEN_WIDTH) w = SCREEN_WIDTH;
    if (h * w > SCREEN_WIDTH * SCREEN_HEIGHT) h = SCREEN_WIDTH * SCREEN_HEIGHT / w;
    const u8* src = _screenbuffer;
    for (i32 y = 0; y < h; y++) {
        u8* dst = surface + (size_t)y * ddsd.pitch;
        for (i32 x = 0; x < w; x += 32) {
            u64 block[4];
            __builtin_memcpy(block, src + x, 32);
            __builtin_memcpy(dst + x, block, 32);
        }
        src += w;
    }
}

void PutDispEnv() {
    Handle_Messages();
    if (dd_active != 1) return;
    while (Surface_Retry(Host_Video_Flip())) {
    }
}

void VSync(i32) {}

void Handle_Messages() {
    Pump_Messages();
    if (dd_active == 0) Host_Wait_Event();
}

void VSyncCallback(void (*fn)()) {
    VSyncCallbackProc = fn;
}
void ResetCallback() {
    VSyncCallbackProc = nullptr;
}

i32 FrameProc(void*, u32 message, u32 wparam, i32 lparam) {
    switch (message) {
    case HOST_EVENT_ACTIVATE:
        dd_active = (i32)wparam;
        if (!wparam) {
            if (timer_id) Host_Timer_Stop(timer_id);
            timer_id = 0;
        } else if (!timer_id && !closing) {
            timer_id = Host_Timer_Start(TIMER_PERIOD, VSync_Proc);
        }
        return 0;
    case HOST_EVENT_KEY_DOWN:
    case HOST_EVENT_SYSKEY_DOWN:
        Movie_Playing = 0;
        Translate_Keypress(wparam, lparam);
        return 0;
    case HOST_EVENT_KEY_UP:
    case HOST_EVENT_SYSKEY_UP:
        Translate_Keypress(wparam, lparam);
        return 0;
    case HOST_EVENT_MOVIE_DONE:
        Movie_Playing = 0;
        return 0;
    case HOST_EVENT_CLOSE:
        return 0; // closing the window does not end the game
    case HOST_EVENT_QUERY_END:
        return 1;
    case HOST_EVENT_END_SESSION:
        // A termination signal ends the game as a session end does. While the application
        // closes anyway (a fatal error among them) it changes nothing.
        if (closing) return 0;
        Close_Application(nullptr, nullptr);
        Host_Exit(0);
    default:
        return 0;
    }
}

void VSync_Proc() {
    // Read once: the main thread may install or remove the callback meanwhile.
    void (*callback)() = VSyncCallbackProc.load();
    if (callback) callback();
    frame_count = frame_count + 1;
    if ((frame_count & 31) == 0) Check_For_CD_Loop();
}
