// Test controls of the headless back end: scripted events, the virtual clock, the presented
// frame, start-up failures, a scripted joystick and a catchable exit.
#pragma once

#include "host/host.h"
#include <string>
#include <vector>

// Forgets every window, surface, palette, timer, event and message; the clock restarts at 0
// with a step of 1 ms per read.
void Headless_Reset();

void Headless_Push_Event(const Host_Event& event);
// A key event; Host_Key_Down follows it once the game has taken it from the queue.
void Headless_Push_Key(uint32_t vk, int down);
int Headless_Pending_Events();
// Host_Wait_Event calls since the reset (each returns at once).
int Headless_Waits();

// Each Host_Get_Ticks advances the clock by step ms (0 freezes it). Advance moves it by ms,
// running the periodic timer for every period that passes.
void Headless_Set_Clock_Step(uint32_t step);
void Headless_Advance(uint32_t ms);
uint32_t Headless_Clock();
// The periodic timer runs on a thread of its own in real time, as in the programs, instead of
// from the virtual clock (off after Headless_Reset).
void Headless_Set_Threaded_Timer(int on);

// Make a start-up step fail: "window", "video", "mode", "surfaces", "timer", "sound" (the
// audio device) or "" for none.
void Headless_Fail(const std::string& step);
int Headless_Failing(const char* step);

// The last flipped frame (8-bit indices, width x height) and the palette it was shown with.
struct Headless_Frame {
    int width = 0, height = 0, bits = 0;
    std::vector<uint8_t> pixels;
    Host_Palette_Entry palette[256] = {};
    int flips = 0;
};
const Headless_Frame& Headless_Presented();
// Called after every flip, once the frame is kept (null: none). Headless_Reset clears it.
void Headless_Set_Flip_Hook(void (*hook)());
int Headless_Back_Pitch(); // row pitch of the back surface, wider than the mode on purpose
int Headless_Cursor_Shown();
int Headless_Timer_Running();
int Headless_Palette_Exists();

// The last message box shown.
const std::string& Headless_Message_Caption();
const std::string& Headless_Message_Text();
void Headless_Clear_Message();

// The scripted joystick, ids 0 and 1. An attached one answers position requests with what
// Move last set (x 0, y 0, no button at first) and capability requests unless caps_answer is
// 0; a detached one answers neither. Headless_Reset detaches both.
void Headless_Joystick_Attach(int id, const Host_Joy_Caps& caps, int caps_answer = 1);
void Headless_Joystick_Detach(int id);
void Headless_Joystick_Move(int id, uint32_t x, uint32_t y, uint32_t buttons);

// When a hook is set, Host_Exit calls it (it may throw to end the test case); else exit().
void Headless_Set_Exit_Hook(void (*hook)(int status));
// While quiet, message boxes are recorded but not echoed on stderr (for the fuzz harnesses,
// whose inputs are refused by the thousand).
void Headless_Set_Quiet(int quiet);

// Sound: the mixer runs only when asked; Mix renders frames of stereo output (left, right).
void Headless_Mix(int16_t* out, int frames);
int Headless_Sound_Device_Open();

// Music: a stand-in that plays silence for the length of the file on the virtual clock. Every
// call is recorded as a line: "open FOLDER", "play PATH FROM_MS", "stop", "volume V", "close".
const std::vector<std::string>& Headless_Music_Calls();
void Headless_Clear_Music_Calls();

// Movies: each poll of the event queue, when nothing else is pending, decodes one picture of
// the movie playing; at its end HOST_EVENT_MOVIE_DONE is delivered.
int Headless_Movie_Frames();                               // pictures decoded by the last movie
int Headless_Movie_Placed(int* x, int* y, int* w, int* h); // 0 when left at the default
int Headless_Movie_Open();                                 // 1 while a movie is open
