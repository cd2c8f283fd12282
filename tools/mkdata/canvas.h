// A picture drawn in palette indices for the generator's sprites: boxes, frames, discs,
// arrows, lines and text in the generator's font.
#pragma once

#include "tools/mkdata/fonts.h"
#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"

#include <algorithm>
#include <cstdlib>
#include <string>

// A picture being drawn, in palette indices; index 0 is left clear (keyed and blended sprites
// show nothing there).
struct Canvas {
    const Palette& pal;
    Texture_Image img;

    Canvas(const Palette& p, const std::string& name, int w, int h) : pal(p) {
        img.name = name;
        img.w = w;
        img.h = h;
        img.pixels.assign((size_t)w * h, 0);
    }
    int ink(int r, int g, int b) const { return Palette_Nearest(pal, r, g, b, true); }
    void dot(int x, int y, int c) {
        if (x >= 0 && y >= 0 && x < img.w && y < img.h)
            img.pixels[(size_t)y * img.w + x] = (uint8_t)c;
    }
    void fill(int x, int y, int w, int h, int c) {
        for (int v = y; v < y + h; v++)
            for (int u = x; u < x + w; u++)
                dot(u, v, c);
    }
    void frame(int x, int y, int w, int h, int t, int c) {
        fill(x, y, w, t, c);
        fill(x, y + h - t, w, t, c);
        fill(x, y, t, h, c);
        fill(x + w - t, y, t, h, c);
    }
    void disc(int cx, int cy, int r_out, int r_in, int c) {
        for (int v = cy - r_out; v <= cy + r_out; v++)
            for (int u = cx - r_out; u <= cx + r_out; u++) {
                int d2 = (u - cx) * (u - cx) + (v - cy) * (v - cy);
                if (d2 <= r_out * r_out && d2 >= r_in * r_in) dot(u, v, c);
            }
    }
    // A filled triangle pointing right (dir 1) or left (-1), its tip at x.
    void arrow(int x, int cy, int len, int half, int dir, int c) {
        for (int k = 0; k < len; k++) {
            int h = half * k / len;
            fill(x - dir * k, cy - h, 1, 2 * h + 1, c);
        }
    }
    void line(int x0, int y0, int x1, int y1, int t, int c) {
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; i++)
            fill(x0 + (x1 - x0) * i / std::max(n, 1) - t / 2,
                 y0 + (y1 - y0) * i / std::max(n, 1) - t / 2, t, t, c);
    }
    // Both diagonals of the box (x0, y0) .. (x1, y1).
    void x_mark(int x0, int y0, int x1, int y1, int t, int c) {
        line(x0, y0, x1, y1, t, c);
        line(x1, y0, x0, y1, t, c);
    }
    int text_width(const std::string& text, int scale) const {
        Bytes scratch((size_t)(text.size() * 6 * scale + 8) * (GLYPH_H * scale), 0);
        int w = (int)text.size() * 6 * scale + 8;
        Font_Print(scratch, w, GLYPH_H * scale, 0, 0, scale, text, 1);
        int right = 0;
        for (int y = 0; y < GLYPH_H * scale; y++)
            for (int x = 0; x < w; x++)
                if (scratch[(size_t)y * w + x]) right = std::max(right, x + 1);
        return right;
    }
    void text(int x, int y, int scale, const std::string& t, int c) {
        Font_Print(img.pixels, img.w, img.h, x, y, scale, t, (uint8_t)c);
    }
    void centred(int y, int scale, const std::string& t, int c) {
        text((img.w - text_width(t, scale)) / 2, y, scale, t, c);
    }
    // A page shows a sprite's texels but its last column and row: a picture drawn on the rest
    // repeats its edges into them, so that the texels sampled along the sprite's right and
    // bottom edges are the edges drawn.
    void repeat_edges() {
        const int w = img.w, h = img.h;
        for (int y = 0; y < h; y++)
            img.pixels[(size_t)y * w + w - 1] = img.pixels[(size_t)y * w + w - 2];
        for (int x = 0; x < w; x++)
            img.pixels[(size_t)(h - 1) * w + x] = img.pixels[(size_t)(h - 2) * w + x];
    }
};

// A panel filled in one colour inside a frame of another, t texels thick. A page shows a
// sprite's texels but its last column and row, so the frame closes one texel in from those.
inline Canvas framed(const Palette& pal, const std::string& name, int w, int h, Rgb fill, Rgb edge,
                     int t) {
    Canvas c(pal, name, w, h);
    c.fill(0, 0, w, h, c.ink(fill.r, fill.g, fill.b));
    c.frame(0, 0, w - 1, h - 1, t, c.ink(edge.r, edge.g, edge.b));
    return c;
}
