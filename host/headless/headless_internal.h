// What the parts of the headless back end share among themselves.
#pragma once

#include "host/host.h"

// Forgets the music and movie stand-ins and closes the sound device.
void Headless_Media_Reset();
// With a movie playing: decodes its next picture, or fills event with HOST_EVENT_MOVIE_DONE at
// its end (then returns 1).
int Headless_Movie_Poll(Host_Event* event);
