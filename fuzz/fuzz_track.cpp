// The track set-up on an arbitrary level data file: strips or bowl grid are refused with a
// fatal error or set up; then the grid is placed and a point is followed over the track. Nothing
// reads outside the file; the car models made from it take their packets from the pool.
#include "engine/graphics/misc.h"
#include "engine/system/mem.h"
#include "game/follow/follow.h"
#include "game/handling/handling.h"
#include "game/handling/info.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = (Refuse_Quietly(), 1);
    (void)started;
    if (size < 1 + 4 * 8 || size > 1 + LEVEL_DATA_BUFFER_SIZE) return 0;
    // The first byte picks the level; the rest is the file, in an exact-size copy.
    current_level = 1 + data[0] % 11;
    std::vector<uint8_t> file(data + 1, data + size);
    fi_levdat.ptr = file.data();
    fi_levdat.length = (u32)file.size();
    num_cars = 20;
    num_player_cars = 1;
    try {
        // The car models take their packets from the pool, as in a race.
        TRX_InitHeap(heap_buffer, HEAP_BUFFER_SIZE);
        Init_Primitive_Buffer(0x60000);
        Init_Level_Data();
        Init_Race_Positions();
        Init_Track_Follow_Data();
        Init_Track_Strip_Numbers();
        Init_Cars();
        Follow_Data fd = car_fd[0];
        for (int i = 0; i < 64; i++) {
            fd.position.vx += (i * 337) % 1500 - 500;
            fd.position.vz += (i * 911) % 1700 - 600;
            Track_Follow(&fd);
            Map_Height(&fd);
            Calc_Track_Positions();
            Get_Race_Positions();
        }
    } catch (const Refused&) {
    }
    return 0;
}
