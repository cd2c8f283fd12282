/*
 * Checks the picture's size, then writes the headers, the colour table and the pixels in that
 * order.
 */
#include "tools/mkdata/bmp.h"

std::string Bmp_File(const Palette& p, const Bytes& pixels, Bytes* out) {
    if (pixels.size() != (size_t)BMP_W * BMP_H) return "picture is not 320 x 240";
    Bytes& o = *out;
    o.clear();
    Put_U8(o, 'B');
    Put_U8(o, 'M');
    Put_U32(o, (uint32_t)(BMP_PIXELS_AT + pixels.size()));
    Put_U32(o, 0);
    Put_U32(o, (uint32_t)BMP_PIXELS_AT);
    Put_U32(o, 40); // BITMAPINFOHEADER
    Put_I32(o, BMP_W);
    Put_I32(o, -BMP_H);
    Put_U16(o, 1);
    Put_U16(o, 8);
    Put_U32(o, 0); // no compression
    Put_U32(o, (uint32_t)pixels.size());
    Put_U32(o, 2835);
    Put_U32(o, 2835);
    Put_U32(o, 256);
    Put_U32(o, 256);
    Put_Bytes(o, Palette_File(p));
    // Rows go in unpadded: 320 bytes is already a multiple of the four that bitmap rows need.
    Put_Bytes(o, pixels);
    return "";
}
