// The application shell: the window, the display mode and its surfaces, presentation of the
// screen buffer, the message pump and the periodic timer that stands in for vertical blank.
#pragma once

#include "engine/types.h"

#include <atomic>

// The back surface as last locked: its memory and row pitch.
struct Surface_Desc {
    u8* surface;
    i32 pitch;
};

extern void* FrameWindow;
extern i32 brush;
extern const char* MainClass;
extern i32 app_active;
extern i32 dd_active;
extern i32 mode_set;
extern i32 lpDD, lpDDSPrimary, lpDDSBack, lpDDPalette; // 1 while each exists
extern Surface_Desc ddsd;
extern i32 ddscrw, ddscrh, ddpixdepth;
extern i32 in_640;
extern u32 timer_id;
extern std::atomic<void (*)()> VSyncCallbackProc; // set on the main thread, read by the timer
extern volatile i32 frame_count;

i32 Init_Application(void* instance);
void Close_Application(const char* caption, const char* text);
void SetVideoMode(i32 w, i32 h, i32 bits);
i32 DDInit();
i32 DDSetMode(i32 w, i32 h, i32 bits);
void DDRelease();
void PutDrawEnv();
void PutDispEnv();
void CopyVScreen(u8* surface, i32 w, i32 h);
void VSync(i32 mode);
void Handle_Messages();
void VSyncCallback(void (*fn)());
void ResetCallback();
// message is a Host_Event_Type; wparam and lparam are the event's value and flags.
i32 FrameProc(void* window, u32 message, u32 wparam, i32 lparam);
void VSync_Proc();
