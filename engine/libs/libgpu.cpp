#include "engine/libs/libgpu.h"
#include "engine/libs/plot.h"
#include "engine/system/debug.h"
#include "engine/system/system.h"

#include <cstdint>
#include <cstring>

// --- video memory ----------------------------------------------------------------------------

// Whether rows row .. row + rows - 1, bytes bytes each from column col, lie inside a space of
// size bytes seen as 256-byte rows (a run may go on into the next row, as in the linear memory
// of the console).
static i32 run_fits(i32 col, i32 row, i32 bytes, i32 rows, i32 size) {
    if (col < 0 || col > 255 || row < 0 || bytes < 0 || rows < 0) return 0;
    if (bytes == 0 || rows == 0) return 1;
    return (i64)(row + rows - 1) * 256 + col + bytes <= size;
}

i32 Image_Rect_Fits(const ImageRect* r) {
    return run_fits(r->x, r->y, r->w * 2, r->h, TEXTURE_SPACE_SIZE);
}

void LoadImage(ImageRect* r, u8* data) {
    if (!Image_Rect_Fits(r))
        System_Error("LoadImage", "Image outside the texture space", __FILE__, __LINE__);
    i32 bytes = r->w * 2;
    for (i32 i = 0; i < r->h; i++)
        std::memcpy(_texturespace + (r->y + i) * 256 + r->x, data + (size_t)i * bytes, bytes);
}

void MoveImage(ImageRect* r, i32 x, i32 y) {
    ImageRect to = {(i16)x, (i16)y, r->w, r->h};
    if (!Image_Rect_Fits(r) || x != to.x || y != to.y || !Image_Rect_Fits(&to))
        System_Error("MoveImage", "Image outside the texture space", __FILE__, __LINE__);
    i32 bytes = r->w * 2;
    for (i32 i = 0; i < r->h; i++)
        std::memmove(_texturespace + (y + i) * 256 + x, _texturespace + (r->y + i) * 256 + r->x,
                     bytes);
}

void MoveImageClut(ImageRect* r, i32 x, i32 y) {
    if (!run_fits(r->x, r->y * 16, 16, 16, CLUT_SPACE_SIZE) ||
        !run_fits(x, y * 16, 16, 16, CLUT_SPACE_SIZE))
        System_Error("MoveImageClut", "CLUT outside the CLUT space", __FILE__, __LINE__);
    for (i32 s = 0; s < 16; s++)
        std::memmove(_clutspace + (y * 16 + s) * 256 + x, _clutspace + (r->y * 16 + s) * 256 + r->x,
                     16);
}

void LoadImageClut(ImageRect*, u32*) {}
void StoreImage(ImageRect*, u32*) {}

void SetDispMask(i32 mask) {
    if (mask != 0 || !mode_set) return;
    std::memset(_screenbuffer, 0, sizeof _screenbuffer);
    for (i32 i = 0; i < 2; i++) {
        PutDrawEnv();
        PutDispEnv();
    }
}
