// What the parts of the SDL back end share among themselves.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

SDL_Window* Sdl_Window();
// 1 when a part of the start (window, display device, timer, a game mode) failed.
int Sdl_Start_Failed();
SDL_Renderer* Sdl_Renderer();
// The user event that reports the end of a movie.
uint32_t Sdl_Movie_Done_Event();
// Movie playback runs from the event polls: Update shows the pictures that are due. Wait_Ms
// is the time until the next is due, -1 without a movie.
int Sdl_Movie_Wait_Ms();
void Sdl_Movie_Update();
// A hang-up signal received and not yet taken as an end-of-session event; Take takes it.
int Sdl_Hangup_Pending();
int Sdl_Take_Hangup();
