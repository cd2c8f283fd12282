// Sky pieces from damaged level data: the shape registered and drawn around a camera turned
// every way, the faces of its first group written into their packets and linked at the back;
// nothing may read or write outside the shape, its packets or the ordering table. The input is
// either the shape's bytes or (with the first byte's bit 3) patches of a generated sky piece.
#include "game/graphics/sky.h"
#include "host/headless/headless.h"
#include "tests/support/scene.h"
#include "tools/mkdata/sky_art.h"
#include "fuzz/refuse.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Scene_Init(), true);
    (void)ready;
    if (size < 1) return 0;
    Headless_Set_Exit_Hook(refuse);
    Bytes bytes(data + 1, data + size);
    if (data[0] & 8) {
        // A generated piece on the scene's four texture definitions.
        static const Bytes piece = [] {
            Shape_Desc d = Mk_Sky_Piece(4, 0);
            for (size_t i = 0; i < d.groups[0].faces.size(); i++)
                d.groups[0].faces[i].texture = (int)(i % 4);
            return Fixture_Bytes(d);
        }();
        Bytes patched = piece;
        for (size_t i = 1; i + 3 <= size; i += 3)
            patched[(data[i] | data[i + 1] << 8) % patched.size()] = data[i + 2];
        bytes = patched;
    }
    if (bytes.size() < sizeof(Shape) || bytes.size() > sizeof scene_level / 2 - 8) return 0;
    scene_level_used = sizeof scene_level / 2;
    Shape* shape = Scene_Load(bytes, data[0] & 4);
    Set_Shape_Data(shape, (i32)bytes.size());
    Reset_Primitive_Buffer();
    try {
        Object obj{};
        Create_Object(&obj, shape);
        Double_Buffer();
        for (i32 turn = 0; turn < 4096; turn += 512) {
            SVector a = {(i16)(turn / 3), (i16)turn, 0, 0};
            Set_World_View(&a);
            Scene_View(0, 0, 0);
            Draw_Sky_Object(&obj, 1250, 1250, 1250, 2166);
            Draw_Sky_Object(&obj, -1250, -478, -1250, 1832);
        }
    } catch (const Refused&) {
    }
    return 0;
}
