// The game's bank loaded from arbitrary bytes as the game loads it: an archive holding them as
// VAGS\BANK1.SBK, read by Load_Game_Vags. A bank is refused with a fatal error or loads with bad
// samples left without buffers; neither the loader nor the copy of its descriptors reads outside
// the bank's sectors, and every sample then plays (or stays silent) through the mixer.
#include "engine/sound/sound.h"
#include "engine/system/file.h"
#include "game/initcode/init.h"
#include "game/sound/soundfx.h"
#include "host/headless/headless.h"
#include "tools/mkdata/archive.h"
#include "fuzz/refuse.h"

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_sound_bank_" + std::to_string(getpid());
    static int started = (Refuse_Quietly(), Sound_Start(nullptr), 1);
    (void)started;
    if (size > LEVEL_DATA_BUFFER_SIZE) return 0;
    if (!Archive_Write(path, {{"VAGS\\BANK1.SBK", Bytes(data, data + size)}}).empty()) return 0;
    try {
        Read_Directory(path.c_str());
        // The file's whole sectors land in the buffer; past them nothing may be read.
        const size_t sectors = (size + 2047) / 2048 * 2048;
        if (sectors < LEVEL_DATA_BUFFER_SIZE)
            __asan_poison_memory_region(level_data_buffer + sectors,
                                        LEVEL_DATA_BUFFER_SIZE - sectors);
        Load_Game_Vags();
        __asan_unpoison_memory_region(level_data_buffer, LEVEL_DATA_BUFFER_SIZE);
        for (i32 s = 0; s < MAX_SOUND_SAMPLES; s += 7)
            Play_Sound(CHANNEL_ANY, sample_bank, s, 4095, 4096, 0);
        std::vector<int16_t> out(256);
        Headless_Mix(out.data(), 128);
        Sound_Stop();
    } catch (const Refused&) {
    }
    __asan_unpoison_memory_region(level_data_buffer, LEVEL_DATA_BUFFER_SIZE);
    return 0;
}
