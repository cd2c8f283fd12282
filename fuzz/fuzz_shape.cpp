// Shapes from damaged level data, registered, drawn, subdivided and drawn again; a shape the
// check refuses gets no packets, and none may read or write outside its buffers (the packets'
// own rasterising is the rasteriser's harness). The first
// input byte gives the misalignment (bits 0-2) and the mode (bit 3): the rest is either the
// shape's bytes, or (offset u16, value u8) patches of a fixture shape of every face type.
#include "engine/graphics/subdiv.h"
#include "host/headless/headless.h"
#include "tests/support/scene.h"
#include "fuzz/refuse.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Scene_Init(), true);
    (void)ready;
    if (size < 1) return 0;
    Refuse_Quietly();
    size_t misalign = data[0] & 7;
    Bytes bytes(data + 1, data + size);
    if (data[0] & 8) {
        static const Bytes fixture = Fixture_Bytes(Fixture_Every_Face_Type());
        Bytes patched = fixture;
        for (size_t i = 1; i + 3 <= size; i += 3)
            patched[(data[i] | data[i + 1] << 8) % patched.size()] = data[i + 2];
        bytes = patched;
    }
    if (bytes.size() < sizeof(Shape) || bytes.size() > sizeof scene_level / 2 - 8) return 0;
    scene_level_used = sizeof scene_level / 2;
    Shape* shape = Scene_Load(bytes, misalign);
    Set_Shape_Data(shape, (i32)bytes.size());
    Reset_Primitive_Buffer();
    try {
        Object obj{};
        Create_Object(&obj, shape);
        if (obj.level == 1) {
            Double_Buffer();
            Scene_View(0, 0, 0);
            Draw_Object(&obj, 1);
            if (Subdivide_Shape(&obj) == 0) {
                Draw_Object(&obj, 2);
                Draw_Subdiv_Object(&obj);
                Remove_Object(&obj, 2);
            }
        }
    } catch (const Refused&) {
    }
    return 0;
}
