// Host services that this back end does not offer yet: each reports "not available", which the
// engine treats as no sound, no music and no movie.
#include "host/host.h"

int Host_Sound_Open() { return 0; }
void Host_Sound_Close() {}
uint32_t Host_Sound_Create(const uint8_t*, uint32_t) { return 0; }
uint32_t Host_Sound_Duplicate(uint32_t) { return 0; }
void Host_Sound_Release(uint32_t) {}
int Host_Sound_Play(uint32_t, int) { return 0; }
void Host_Sound_Stop(uint32_t) {}
void Host_Sound_Set_Position(uint32_t, uint32_t) {}
void Host_Sound_Set_Volume(uint32_t, int32_t) {}
void Host_Sound_Set_Pan(uint32_t, int32_t) {}
void Host_Sound_Set_Frequency(uint32_t, uint32_t) {}
uint32_t Host_Sound_Get_Frequency(uint32_t) { return 0; }
int Host_Sound_Playing(uint32_t) { return 0; }

int Host_Music_Open(const char*) { return 0; }
void Host_Music_Close() {}
int Host_Music_Play(const char*, uint32_t) { return 0; }
void Host_Music_Stop() {}
int Host_Music_Playing() { return 0; }
uint32_t Host_Music_Position() { return 0; }
void Host_Music_Set_Volume(int32_t) {}

int Host_Movie_Open(const char*) { return 0; }
int Host_Movie_Play() { return 0; }
void Host_Movie_Close() {}
