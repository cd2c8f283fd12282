// The game's bank taken from arbitrary bytes: a bank is refused with a fatal error or loads with
// bad samples left without buffers; neither the loader nor the copy of its descriptors reads
// outside the bank.
#include "engine/sound/sound.h"
#include "game/initcode/init.h"
#include "game/sound/soundfx.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = (Refuse_Quietly(), Sound_Start(nullptr), 1);
    (void)started;
    if (size > LEVEL_DATA_BUFFER_SIZE) return 0;
    // The bank where the game loads it; the buffer's rest is poisoned, so a read past the
    // bank's bytes is seen.
    std::memcpy(level_data_buffer, data, size);
    __asan_poison_memory_region(level_data_buffer + size, LEVEL_DATA_BUFFER_SIZE - size);
    try {
        Take_Game_Vags((int32_t)size);
        __asan_unpoison_memory_region(level_data_buffer, LEVEL_DATA_BUFFER_SIZE);
        if (size >= 16 + 28) {
            Play_Sound(CHANNEL_ANY, sample_bank, 0, 4095, 4096, 0);
            std::vector<int16_t> out(256);
            Headless_Mix(out.data(), 128);
            Sound_Stop();
        }
    } catch (const Refused&) {
    }
    __asan_unpoison_memory_region(level_data_buffer, LEVEL_DATA_BUFFER_SIZE);
    return 0;
}
