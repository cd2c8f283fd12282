// The host layer: what the engine needs of the machine it runs on, in the engine's own terms.
// Two back ends implement it: host/sdl (the programs) and host/headless (tests, benchmarks).
// Engine and game code include no other host header; host code includes no engine header.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Program entry. The game provides it; the back end's main() calls it.
int WinMain(void* instance, void* previous, char* command_line, int show);

// ---------------------------------------------------------------------------------------------
// Window, cursor, message box, exit.

// Opens the one game window (title, cursor hidden by Host_Show_Cursor). 0 on failure, with a
// one-line reason on stderr.
int Host_Window_Open(const char* title);
void Host_Window_Close();
int Host_Window_Exists();
void Host_Show_Cursor(int show);
// The fatal-error box: caption and text, one OK button. Also written to stderr.
void Host_Message_Box(const char* caption, const char* text);
// Ends the program with the status. The headless back end lets a test catch it.
[[noreturn]] void Host_Exit(int status);

// ---------------------------------------------------------------------------------------------
// Display: one mode at a time, a flipping pair of surfaces, a 256-entry palette.

enum Host_Status { HOST_OK = 0, HOST_BUSY = 1, HOST_LOST = 2, HOST_FAILED = 3 };

struct Host_Palette_Entry {
    uint8_t red, green, blue, flags;
};

// The display device (exclusive full screen). 0 on failure.
int Host_Video_Open();
void Host_Video_Close();
// Sets w x h at bits per pixel: 8 is the game's paletted mode, 16 the movie mode. 0 on failure.
int Host_Video_Set_Mode(int w, int h, int bits);
// A primary surface with one attached back buffer for the current 8-bit mode. 0 on failure.
int Host_Video_Create_Surfaces();
// Releases return the remaining reference count of what they release (0 when gone).
int Host_Video_Release_Primary();
int Host_Video_Release_Back();
// Locks the back surface: its memory and row pitch in bytes.
int Host_Video_Lock_Back(uint8_t** pixels, int* pitch);
void Host_Video_Unlock_Back();
int Host_Video_Flip();
int Host_Video_Restore_Primary();
// The palette: created once and attached to the primary surface, then modified in place.
int Host_Palette_Create(const Host_Palette_Entry entries[256]);
int Host_Palette_Set_Entries(int first, int count, const Host_Palette_Entry* entries);
int Host_Palette_Release();

// ---------------------------------------------------------------------------------------------
// Events: what the window receives, in window-message terms.

enum Host_Event_Type {
    HOST_EVENT_NONE = 0,
    HOST_EVENT_ACTIVATE, // value: 1 active, 0 inactive (sound buffers are held while inactive)
    HOST_EVENT_KEY_DOWN, // value: Windows virtual-key code; flags: the message's flag word
    HOST_EVENT_KEY_UP,   // value, flags as above (bit 31 of flags set)
    HOST_EVENT_SYSKEY_DOWN,
    HOST_EVENT_SYSKEY_UP,
    HOST_EVENT_MOVIE_DONE,  // the movie being played has ended
    HOST_EVENT_CLOSE,       // the user asked to close the window
    HOST_EVENT_QUERY_END,   // the session is ending
    HOST_EVENT_END_SESSION, // the program is told to end now (SIGTERM, SIGINT, SIGHUP)
};

struct Host_Event {
    int type;
    uint32_t value;
    int32_t flags;
};

// Takes the next pending event; 0 when none is pending.
int Host_Poll_Event(Host_Event* event);
// Blocks until an event is pending (it stays pending).
void Host_Wait_Event();

// ---------------------------------------------------------------------------------------------
// Time.

// Milliseconds since start. The headless back end's clock advances a little on every read.
uint32_t Host_Get_Ticks();
// The periodic timer: proc runs every period_ms on a second thread. Returns an id (0 on failure).
uint32_t Host_Timer_Start(uint32_t period_ms, void (*proc)());
void Host_Timer_Stop(uint32_t id);

// ---------------------------------------------------------------------------------------------
// Sound buffers: static buffers of PCM sample data, mixed by our own mixer.
// Volume in 1/100 dB (-10000..0), pan -10000 (left)..10000 (right), frequency in Hz.

int Host_Sound_Open();   // 0: no sound device
void Host_Sound_Close(); // stops and releases every buffer
// A stopped buffer holding a copy of PCM data: channels 1 or 2, bits 8 (unsigned) or 16
// (signed, little-endian), frames interleaved; rate is its initial frequency. 0 on failure.
uint32_t Host_Sound_Create(int channels, int bits, uint32_t rate, const uint8_t* data,
                           uint32_t bytes);
// A second buffer sharing the sample data of an existing one. 0 on failure.
uint32_t Host_Sound_Duplicate(uint32_t buffer);
void Host_Sound_Release(uint32_t buffer);
int Host_Sound_Play(uint32_t buffer, int loop);
void Host_Sound_Stop(uint32_t buffer);
void Host_Sound_Set_Position(uint32_t buffer, uint32_t sample);
void Host_Sound_Set_Volume(uint32_t buffer, int32_t volume);
void Host_Sound_Set_Pan(uint32_t buffer, int32_t pan);
void Host_Sound_Set_Frequency(uint32_t buffer, uint32_t hz);
uint32_t Host_Sound_Get_Frequency(uint32_t buffer);
int Host_Sound_Playing(uint32_t buffer);

// ---------------------------------------------------------------------------------------------
// Music: audio tracks played from files and streamed into the mixer.

int Host_Music_Open(const char* folder); // 0 when there is no music folder
void Host_Music_Close();
// Plays a file from a position in milliseconds. 0 when it cannot be played.
int Host_Music_Play(const char* path, uint32_t from_ms);
void Host_Music_Stop();
int Host_Music_Playing();
uint32_t Host_Music_Position(); // milliseconds into the file last played
void Host_Music_Set_Volume(int32_t volume);

// ---------------------------------------------------------------------------------------------
// Movies: a file played modally in the movie mode; the back end posts HOST_EVENT_MOVIE_DONE
// when it ends. Open returns 0 when the file cannot be played. Without a placement the picture
// is scaled to fit the screen with its shape kept; Place puts it in a rectangle of the mode.

int Host_Movie_Open(const char* path);
void Host_Movie_Place(int x, int y, int w, int h);
int Host_Movie_Play();
void Host_Movie_Close();

// ---------------------------------------------------------------------------------------------
// Joystick.

struct Host_Joy_Caps {
    uint32_t xmin, xmax, ymin, ymax;
};
struct Host_Joy_State {
    uint32_t x, y;
    uint32_t buttons; // bit 0 button 1, bit 1 button 2
};

// 0 when the joystick does not answer.
int Host_Joystick_Position(int id, Host_Joy_State* state);
int Host_Joystick_Caps(int id, Host_Joy_Caps* caps);

// ---------------------------------------------------------------------------------------------
// Keyboard state.

// 1 while the key of Windows virtual-key code vk is down, as far as the key messages taken from
// the event queue tell; 0 when it is up or the code is not a key.
int Host_Key_Down(uint32_t vk);
