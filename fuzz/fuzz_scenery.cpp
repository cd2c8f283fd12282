// Scenery blocks from an arbitrary slot 0: set-up on a circuit (start-up load of LZSS streams)
// or in a bowl (blocks in place), then a lap of streaming with steps back, each frame drawn
// through a camera turned every way. Faults end in a fatal error; nothing reads or writes
// outside the file, the block buffers or the tables.
#include "engine/graphics/3ddraw.h"
#include "fuzz/refuse.h"
#include "tests/game/graphics/scene_fixture.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = (Headless_Set_Exit_Hook(refuse), 1);
    (void)started;
    if (size < 1 || size > 0x20000) return 0;
    static const i32 levels[6] = {2, 3, 7, 8, 9, 10};
    Scene_Init();
    const Bytes slot0(data + 1, data + size);
    // Blocks 0..5 loaded and released round the ring.
    const std::vector<i32> load = {0, -1, 1, 2, -1, 3, -1, 4, -1, 5, -1, 0};
    const std::vector<i32> release = {-1, 0, -1, 1, 2, -1, 3, -1, 4, -1, 5, -1};
    try {
        Fixture_Load(levels[data[0] % 6], slot0, load, release);
        Init_Scene();
        Init_Scene_Objects();
        SVector view = {0, 0, 0, 0};
        i32 k = 0;
        for (i32 t = 0; t < 3 * FIXTURE_STRIPS * 4; t++) {
            if (t % 4 == 0) {
                const i32 move = t % 20 == 8 ? -1 : 1;
                k += move;
                Fixture_Step(k, move);
            } else {
                Fixture_Wait(1);
            }
            view.vx = (i16)(t * 331);
            view.vy = (i16)(t * 977);
            Vector eye = {(t % 7) * 3000 - 9000, (t % 3) * 500, (t % 5) * 4000 - 8000, 0};
            Set_World_Position(&eye);
            Set_World_View(&view);
            Double_Buffer();
            Draw_Scene();
        }
    } catch (const Refused&) {
    }
    return 0;
}
