// The whole program, as a player meets it, on the headless host: the real entry (WinMain) run
// in a process of its own, in a scratch folder holding the generated data, on the virtual
// clock, with keys pushed by presented frame from a script. A restart is a fresh process on
// the same folder, so the card file "SaveGames" is all that carries over.
//
// The test side makes the folder and runs a script in a child process: the test program
// itself, started again with the script's name, which runs WinMain and reports what it saw
// as lines of text (events) through a pipe. The script runs in the child at every presented
// frame; it reads the game's globals and presses keys, nothing else.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"

#include <initializer_list>
#include <string>
#include <vector>

// ---- Test side ----

// A scratch folder holding the generated data the program reads (the archive, both movies,
// the music tracks); removed with everything in it when the folder goes.
struct Game_Folder {
    std::string path;
    std::string error; // empty when the folder is ready
    Game_Folder();
    ~Game_Folder();
    Game_Folder(const Game_Folder&) = delete;
    Game_Folder& operator=(const Game_Folder&) = delete;
};

// One run of the program.
struct Game_Run {
    int status = -1;                 // exit status; minus the signal when a signal ended it
    std::vector<std::string> events; // in order
    // The events that begin with prefix.
    std::vector<std::string> Events(const std::string& prefix) const;
    // All events, one a line, for a failure message.
    std::string Log() const;
};

// Runs the named script's program in the folder until it ends, or kills it after the limit.
Game_Run Game_Run_Script(const Game_Folder& folder, const std::string& script,
                         i32 limit_seconds = 500);

// ---- Program side: what a script may use ----

// A script: called at every presented frame of the program.
using Game_Script = void (*)();
// Makes a script known by name to the child process (from a static initialiser).
struct Game_Script_Entry {
    Game_Script_Entry(const char* name, Game_Script script);
};

// Writes an event line to the test side (printf format).
void Game_Event(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Presses a key now and lets it go after held frames.
void Game_Press(u32 vk, i32 held = 2);
// Queues menu keys for a page (its sprite table): each is pressed once that page has lain
// flat outside a race for a while, one after the other.
void Game_Menu_Keys(const Screen_Poly* page, std::initializer_list<u32> keys);
// Whether menu keys are still queued.
bool Game_Menu_Keys_Pending();
// Queues keys for the race being run (the pause menu's among them, which presents frames of
// its own): pressed one after the other, a few frames apart.
void Game_Race_Keys(std::initializer_list<u32> keys);

// Races, demos and replays begun so far, and whether one is running (between its first tick
// and its end).
i32 Game_Races();
bool Game_In_Race();
// Steers and drives car 0 with the racing keys for the next ticks (a circuit's road or round
// a bowl's centre).
void Game_Drive();
// Lets go of the keys Game_Drive holds.
void Game_Drive_Release();

// The event lines the driver writes itself:
//   "race N level L demo D type T mode M replay R cars C"   at a race's first tick
//   "race-end N ticks T quit Q finished F place P lap L flag G hash H" when it is over (G: the
//   end count was reached; H: Race_Hash of the cars then)
//   "winmain R" when the entry returns; "exit S CAPTION: TEXT" when the program ends itself
//   (the outro, a fatal error); "runaway" when the frame limit passes.

// Virtual-key codes of the keys the two maps use.
enum : u32 {
    GK_RETURN = 0x0D,
    GK_ESCAPE = 0x1B,
    GK_SPACE = 0x20,
    GK_LEFT = 0x25,
    GK_UP = 0x26,
    GK_RIGHT = 0x27,
    GK_DOWN = 0x28,
    GK_F1 = 0x70,
    GK_F2 = 0x71,
};
