// Smoke program for the SDL host's sound: starts the shell, plays effects from the generated
// bank, a music track and the intro movie through the real audio device, then shuts down.
// Exit status 0 when every part started.
#include "engine/movie/movie.h"
#include "engine/sound/sound.h"
#include "engine/system/system.h"
#include "host/host.h"
#include "tools/mkdata/sound_bank.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

int WinMain(void*, void*, char*, int) {
    std::vector<uint8_t> bank = Mkdata_Sound_Bank();
    if (!Init_Application(nullptr)) return 0;
    int ok = 1;
    if (!sound_enabled) ok = 0, std::fprintf(stderr, "sound_smoke: no sound\n");
    Load_Sound_Bank(bank.data(), (i32)bank.size());
    SampleDesc desc[64];
    std::memcpy(desc, bank.data() + 16, sizeof desc);
    Sound_Init();
    Lock_Channel(0, 1);
    Master_Sound_Volume(4095);
    if (Play_Sound(CHANNEL_ENGINE, desc, 0, 3000, 4096, 0) != 0) ok = 0;
    if (Play_Sound(CHANNEL_ANY, desc, 44, 4095, 2048, 0) < 0) ok = 0;
    for (int i = 0; i < 10; i++) {
        Modify_Sound(CHANNEL_ENGINE, 3000, 4096 + i * 800, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Sound_Stop();
    if (!ok) std::fprintf(stderr, "sound_smoke: effects did not play\n");
    if (!CD_DeviceOpen) ok = 0, std::fprintf(stderr, "sound_smoke: no music folder\n");
    CD_Play(12, 0);
    Start_CD_Audio();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!CD_Playing || !Host_Music_Playing())
        ok = 0, std::fprintf(stderr, "sound_smoke: no music\n");
    CD_Stop();
    Sound_Remove();
    SetVideoMode(640, 480, 16);
    if (Play_Movie("INTRO.AVI", 0) != 0) ok = 0, std::fprintf(stderr, "sound_smoke: no movie\n");
    Close_Application(nullptr, nullptr);
    return ok;
}
