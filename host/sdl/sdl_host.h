// What the parts of the SDL back end share among themselves.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

SDL_Window* Sdl_Window();
SDL_Renderer* Sdl_Renderer();
// The user event that reports the end of a movie.
uint32_t Sdl_Movie_Done_Event();
