// Reading a level data file: the header's 29 offsets and the texture definitions come from
// outside. The file is handed over as the queue leaves it; the keyed-texture marks then scan
// the texture space inside every definition's box.
#include "game/initcode/init.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Refuse_Quietly();
    if (size > LEVEL_DATA_BUFFER_SIZE) return 0;
    std::memcpy(level_data_buffer, data, size);
    fi_levdat.ptr = level_data_buffer;
    fi_levdat.length = (u32)size;
    try {
        Init_Level_Data();
        Modify_TDF();
        for (i32 slot = 0; slot < LEVEL_DATA_SLOTS; slot++)
            if (Level_Slot_Room(slot) <= 0) __builtin_trap();
    } catch (const Refused&) {
    }
    return 0;
}
