/*
 * Renders a small picture of a level in software, from the same shape bytes, texture definitions
 * and CLUTs that the level data holds. Mk_Track_View sets up a camera, draws the sky pieces and
 * then the scenery objects through Mk_Renderer, and turns the pixels into a texture image. Draw
 * takes a shape apart into faces, shades and clips them, and hands triangles to triangle, which
 * fills the shared pixel and depth buffers. The sky must come first, because it neither tests nor
 * writes depth and would cover whatever was already drawn.
 */
#include "tools/mkdata/track_view.h"
#include "tools/mkdata/lzss.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/sky_art.h"

#include <algorithm>
#include <cmath>

namespace {

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A zero vector is left at zero instead of being divided by its length.
void normalise(double* v) {
    const double l = std::sqrt(dot3(v, v));
    if (l > 0)
        for (int i = 0; i < 3; i++)
            v[i] /= l;
}
// The result must not share storage with a or b: out[0] is written before a[0] and b[0] are read.
void cross3(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Little-endian reads that give 0 past the end of the data, so the bytes 34 12 read as 0x1234 and
// a short buffer yields zero counts and offsets.
uint16_t u16_at(const Bytes& b, size_t at) {
    return at + 2 <= b.size() ? (uint16_t)(b[at] | b[at + 1] << 8) : 0;
}
int16_t i16_at(const Bytes& b, size_t at) {
    return (int16_t)u16_at(b, at);
}
uint32_t u32_at(const Bytes& b, size_t at) {
    return at + 4 <= b.size() ? (uint32_t)u16_at(b, at) | (uint32_t)u16_at(b, at + 2) << 16 : 0;
}

// A split object's points are relative to the middle of the 32768-unit cell of its centre.
int split_base(int v) {
    // Masking on the unsigned value rounds down for negative coordinates too: 40000 gives 32768 +
    // 16384 = 49152, and -1 gives -32768 + 16384 = -16384.
    return (int)(((uint32_t)v & ~0x7FFFu) + 0x4000u);
}

} // namespace

// Builds the camera's right, up and forward axes and copies the placed images into 256 x 256
// pages. The view must not run straight up or down: the cross product with the world's up would be
// zero and leave no right axis.
Mk_Renderer::Mk_Renderer(const Mk_Render_Data& data, const Mk_Render_Camera& camera, int w, int h,
                         uint8_t background)
    : data_(data), focal_(camera.focal), w_(w), h_(h), pixels_((size_t)w * h, background),
      depth_((size_t)w * h, 0.0f) {
    double f[3] = {camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1],
                   camera.target[2] - camera.eye[2]};
    normalise(f);
    const double world_up[3] = {0, 1, 0};
    double r[3], u[3];
    cross3(f, world_up, r);
    normalise(r);
    cross3(r, f, u);
    for (int i = 0; i < 3; i++) {
        eye_[i] = camera.eye[i];
        axis_[0][i] = r[i];
        axis_[1][i] = u[i];
        axis_[2][i] = f[i];
    }
    for (const Texture_Image& t : *data_.images) {
        // Images that have not been placed are passed over. Each remaining one must lie inside a
        // single page, as Texture_Pack arranges, because the copy below does not split an image.
        // Global row 300 is row 44 of page 1.
        if (t.x < 0 || t.y < 0) continue;
        const size_t page = (size_t)(t.y / MK_PAGE_SIDE);
        if (pages_.size() <= page) pages_.resize(page + 1);
        if (pages_[page].empty()) pages_[page].assign((size_t)MK_PAGE_SIDE * MK_PAGE_SIDE, 0);
        for (int y = 0; y < t.h; y++)
            for (int x = 0; x < t.w; x++)
                pages_[page][(size_t)((t.y % MK_PAGE_SIDE + y) * MK_PAGE_SIDE + t.x + x)] =
                    t.pixels[(size_t)(y * t.w + x)];
    }
}

// The direction points from the surface toward the light, in world space, and need not be of unit
// length. A negative ambient switches lighting off in Draw, and lit faces then keep their recorded
// shade.
void Mk_Renderer::Light(const double direction[3], int ambient) {
    for (int i = 0; i < 3; i++)
        light_[i] = direction[i];
    normalise(light_);
    ambient_ = ambient;
}

uint8_t Mk_Renderer::texel(int page, int u, int v) const {
    // Pages that hold no image read as texel 0; coordinates wrap at 256.
    if (page < 0 || page >= (int)pages_.size() || pages_[(size_t)page].empty()) return 0;
    return pages_[(size_t)page][(size_t)((v & 255) * MK_PAGE_SIDE + (u & 255))];
}

// Draws one shape record. The matrix m may be null for no rotation. With at_eye set, place is
// ignored and the shape is centred on the camera, so the sky stays equally far away wherever the
// camera stands. A negative fog leaves depth-cued faces unfaded.
void Mk_Renderer::Draw(const Bytes& s, const double place[3], const double (*m)[3], bool at_eye,
                       int fog) {
    if (s.size() < SHAPE_HEADER) return;
    const int points = u16_at(s, 10), normals = u16_at(s, 12);
    const uint32_t points_at = u32_at(s, 32), normals_at = u32_at(s, 36);
    size_t at = u32_at(s, 40);
    std::vector<double> world((size_t)points * 3);
    for (int i = 0; i < points; i++) {
        double p[3] = {(double)i16_at(s, points_at + 8 * i),
                       (double)i16_at(s, points_at + 8 * i + 2),
                       (double)i16_at(s, points_at + 8 * i + 4)};
        double q[3];
        for (int k = 0; k < 3; k++)
            q[k] = m ? m[k][0] * p[0] + m[k][1] * p[1] + m[k][2] * p[2] : p[k];
        for (int k = 0; k < 3; k++)
            world[(size_t)i * 3 + k] = q[k] + (at_eye ? eye_[k] : place[k]);
    }
    // Each group is a 4-byte head (count, face type, record size) followed by its records; a
    // record size of 0 ends the list.
    while (at + 4 <= s.size()) {
        const int count = i16_at(s, at), type = s[at + 2], size = s[at + 3];
        at += 4;
        if (size == 0) break;
        // Type 14, for example, is family 3 with the depth-cue bit and without the lit bit: a
        // fogged, textured quad.
        const int family = type / 4;
        const bool lit = type & 1, dpq = type & 2;
        const bool text = family == FAMILY_3PT_TEXT || family == FAMILY_4PT_TEXT;
        const bool pict = family == FAMILY_3PT_PICT || family == FAMILY_4PT_PICT;
        const int n = family == FAMILY_4PT_TEXT || family == FAMILY_4PT_PICT ? 4 : 3;
        for (int f = 0; f < count; f++, at += (size_t)size) {
            // Untextured families are not drawn, but the loop step still moves past their records,
            // which keeps the next group's head in place.
            if (!text && !pict) continue;
            int index_at, texture_at, normal_at = -1;
            if (text) {
                texture_at = 8, index_at = 12;
                if (lit) normal_at = 2;
            } else if (lit) {
                texture_at = 8, index_at = 12, normal_at = 12 + 2 * n;
            } else {
                // An unlit pict face stores four bytes of colour per corner before its texture:
                // for a quad the texture is at 20 and the indices at 24, for a triangle at 16 and
                // 20.
                texture_at = 4 + 4 * n, index_at = 8 + 4 * n;
            }
            const int tex = u16_at(s, at + texture_at), clut = u16_at(s, at + texture_at + 2);
            // Later code indexes both tables without a check of its own, so a face with an unknown
            // texture or CLUT is dropped here.
            if (tex >= (int)data_.defs->size() || clut >= (int)data_.cluts->size()) continue;
            const Texture_Def_Desc& d = (*data_.defs)[(size_t)tex];
            int idx[4];
            bool bad = false;
            for (int k = 0; k < n; k++) {
                idx[k] = u16_at(s, at + index_at + 2 * k);
                bad |= idx[k] >= points;
            }
            if (bad) continue;
            const double* p0 = &world[(size_t)idx[0] * 3];
            const double* p1 = &world[(size_t)idx[1] * 3];
            const double* p2 = &world[(size_t)idx[2] * 3];
            double e1[3], e2[3], nrm[3], to_eye[3];
            for (int k = 0; k < 3; k++) {
                e1[k] = p1[k] - p0[k];
                e2[k] = p2[k] - p0[k];
                to_eye[k] = eye_[k] - p0[k];
            }
            cross3(e1, e2, nrm);
            // Drops faces turned away from the camera, and those whose first three corners lie on
            // one line, as their normal is zero. The sky is exempt because its pieces share one
            // corner order while their mirrored octants face opposite ways.
            if (!at_eye && dot3(nrm, to_eye) <= 0) continue; // the sky has no facing test
            // One byte serves as the brightness of the whole face, even where the record has a
            // colour for each corner.
            int shade = s[at + 4];
            if (lit && ambient_ >= 0) {
                // The face's own normal stands in when the record names none or names one outside
                // the list. Stored normals are rotated with the shape but not moved.
                double nn[3] = {nrm[0], nrm[1], nrm[2]};
                if (normal_at >= 0) {
                    const int ni = u16_at(s, at + normal_at);
                    if (ni < normals) {
                        const double local[3] = {(double)i16_at(s, normals_at + 8 * ni),
                                                 (double)i16_at(s, normals_at + 8 * ni + 2),
                                                 (double)i16_at(s, normals_at + 8 * ni + 4)};
                        for (int k = 0; k < 3; k++)
                            nn[k] = m ? m[k][0] * local[0] + m[k][1] * local[1] + m[k][2] * local[2]
                                      : local[k];
                    }
                }
                normalise(nn);
                // With ambient 40, a recorded shade of 128 and a light at a cosine of 0.5, this
                // gives 40 + 64 = 104. A face turned from the light keeps the ambient part.
                shade = ambient_ + (int)(shade * std::max(0.0, dot3(nn, light_)));
            }
            // Corners: the quad's polygon runs 0, 1, 3, 2.
            static const int order3[3] = {0, 1, 2}, order4[4] = {0, 1, 3, 2};
            // Quads store their corners as two columns (top-left, bottom-left, top-right,
            // bottom-right); taken in that order the outline would cross itself.
            const int* order = n == 4 ? order4 : order3;
            Vertex v[4];
            double mean_depth = 0;
            for (int k = 0; k < n; k++) {
                const int c = order[k];
                const double* w = &world[(size_t)idx[c] * 3];
                const double rel[3] = {w[0] - eye_[0], w[1] - eye_[1], w[2] - eye_[2]};
                // The corner goes into camera space, right, up and forward. The half added to u
                // and v aims at the middle of a texel, so rounding down after interpolation does
                // not slip to a neighbour.
                v[k] = {dot3(rel, axis_[0]), dot3(rel, axis_[1]), dot3(rel, axis_[2]),
                        (double)d.u[c] + 0.5, (double)d.v[c] + 0.5};
                mean_depth += v[k].z / n;
            }
            if (dpq && fog >= 0) {
                // The fade is worked out once per face and is complete at a depth of 32768.
                // Halfway there, at 16384, a shade of 128 with fog 80 becomes 104.
                const double t = std::clamp(mean_depth / 32768, 0.0, 1.0);
                shade = (int)std::lround(shade + (fog - shade) * t);
            }
            shade = std::clamp(shade, 0, 255);
            // Clip against the near plane, then a fan of triangles.
            const double near = 8;
            // Clipping has to come before projection, which divides by z. Even a bent quad whose
            // corners alternate between the two sides yields six points, so eight places are
            // enough.
            Vertex clipped[8];
            int m_count = 0;
            for (int k = 0; k < n; k++) {
                const Vertex& a = v[k];
                const Vertex& b = v[(k + 1) % n];
                if (a.z >= near) clipped[m_count++] = a;
                if ((a.z >= near) != (b.z >= near)) {
                    // An edge from depth 4 to depth 20 is cut a quarter of the way along, where
                    // its depth is exactly 8.
                    const double t = (near - a.z) / (b.z - a.z);
                    clipped[m_count++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, near,
                                          a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
                }
            }
            // Five clipped corners give three triangles; a face wholly behind the plane leaves
            // none.
            for (int k = 1; k + 1 < m_count; k++) {
                const Vertex tri[3] = {clipped[0], clipped[k], clipped[k + 1]};
                triangle(tri, d.page, clut, shade, text && !at_eye, at_eye);
            }
        }
    }
}

// Fills one triangle with perspective-correct texture. Depth must be positive at all three
// corners, which the clipping in Draw ensures. It interpolates 1/z, u/z and v/z, which are linear
// across the screen, and divides back at each pixel.
void Mk_Renderer::triangle(const Vertex* p, int page, int clut, int shade, bool keyed,
                           bool background) {
    double sx[3], sy[3], iz[3], uz[3], vz[3];
    for (int k = 0; k < 3; k++) {
        iz[k] = 1 / p[k].z;
        sx[k] = w_ / 2.0 + focal_ * p[k].x * iz[k];
        sy[k] = h_ / 2.0 - focal_ * p[k].y * iz[k];
        uz[k] = p[k].u * iz[k];
        vz[k] = p[k].v * iz[k];
    }
    const double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
    // A triangle seen edge-on has no pixels to fill, and its area could not serve as a divisor
    // below.
    if (std::fabs(area) < 1e-9) return;
    const int x0 = std::max(0, (int)std::floor(std::min({sx[0], sx[1], sx[2]})));
    const int x1 = std::min(w_ - 1, (int)std::ceil(std::max({sx[0], sx[1], sx[2]})));
    const int y0 = std::max(0, (int)std::floor(std::min({sy[0], sy[1], sy[2]})));
    const int y1 = std::min(h_ - 1, (int)std::ceil(std::max({sy[0], sy[1], sy[2]})));
    const Clut& c = (*data_.cluts)[(size_t)clut];
    // The shade picks one of 16 CLUT rows: 128 gives row 8, and 240 and above give row 15.
    const int row = std::min(15, shade >> 4);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const double px = x + 0.5, py = y + 0.5;
            double b[3];
            for (int k = 0; k < 3; k++) {
                const int i = (k + 1) % 3, j = (k + 2) % 3;
                // Dividing by the signed area makes the three weights positive inside the triangle
                // for either winding.
                b[k] = ((sx[j] - sx[i]) * (py - sy[i]) - (px - sx[i]) * (sy[j] - sy[i])) / area;
            }
            if (b[0] < 0 || b[1] < 0 || b[2] < 0) continue;
            const double z = b[0] * iz[0] + b[1] * iz[1] + b[2] * iz[2];
            const size_t at = (size_t)(y * w_ + x);
            // The buffer holds 1/z, so larger means nearer and the starting 0 is infinitely far: a
            // surface at depth 100 (0.01) replaces one at 200 (0.005).
            if (!background && z <= depth_[at]) continue;
            const double u = (b[0] * uz[0] + b[1] * uz[1] + b[2] * uz[2]) / z;
            const double v = (b[0] * vz[0] + b[1] * vz[1] + b[2] * vz[2]) / z;
            const uint8_t t = texel(page, (int)std::floor(u), (int)std::floor(v));
            // Left-out texels skip the depth write as well, so something further away can still
            // show through the hole when it is drawn later.
            if (keyed && (t & 15) == 0 && c.row[8][t & 0xF0] == 0) continue;
            pixels_[at] = c.row[row][t];
            if (!background) depth_[at] = (float)z;
        }
}

// Unpacks a scenery slot into separate shapes with their world positions. The slot opens with a
// table of block offsets, and since the first block follows the table, its offset also gives the
// table's length: 64 means 16 blocks. An empty slot yields no objects.
std::vector<Mk_Scenery_Object> Mk_Scenery_Objects(const Bytes& slot0, bool compressed) {
    std::vector<Mk_Scenery_Object> out;
    const uint32_t first = u32_at(slot0, 0);
    const size_t blocks = first / 4;
    for (size_t b = 0; b < blocks; b++) {
        const uint32_t at = u32_at(slot0, 4 * b);
        const uint32_t end = b + 1 < blocks ? u32_at(slot0, 4 * (b + 1)) : (uint32_t)slot0.size();
        // A block with the same offset as the next one is empty.
        if (at >= end || end > slot0.size()) continue;
        Bytes block(slot0.begin() + at, slot0.begin() + end);
        if (compressed) {
            // Each stream is padded to 4 bytes.
            Bytes raw;
            bool decoded = false;
            // The stream does not tell how many padding bytes follow it, so the decoder is tried
            // with 0 to 3 bytes cut off until it reports no error. A block that fails all four
            // tries is skipped.
            for (size_t pad = 0; pad < 4 && !decoded && pad < block.size(); pad++)
                decoded = Lzss_Decode(Bytes(block.begin(), block.end() - (long)pad), &raw).empty();
            if (!decoded) continue;
            block = raw;
        }
        const uint32_t count = u32_at(block, 0);
        // Each record has 16 bytes: the shape's offset and the x, y and z of its centre. A shape
        // runs to the next record's shape, the last one to the end of the block, so the shapes
        // must lie in record order.
        for (uint32_t i = 0; i < count && 4 + 16 * (i + 1) <= block.size(); i++) {
            const size_t e = 4 + 16 * (size_t)i;
            const uint32_t shape_at = u32_at(block, e);
            if (shape_at + SHAPE_HEADER > block.size()) continue;
            const uint32_t shape_end =
                i + 1 < count ? u32_at(block, e + 16) : (uint32_t)block.size();
            Mk_Scenery_Object o;
            o.shape.assign(block.begin() + shape_at,
                           block.begin() +
                               std::max(shape_at, std::min(shape_end, (uint32_t)block.size())));
            const int c[3] = {(int)u32_at(block, e + 4), (int)u32_at(block, e + 8),
                              (int)u32_at(block, e + 12)};
            // Byte 4 of the shape holds its flags. With bit 7 set the points are relative to the
            // centre itself, otherwise to the middle of the centre's cell.
            const bool unsplit = o.shape[4] & 0x80;
            for (int k = 0; k < 3; k++)
                o.place[k] = unsplit ? c[k] : split_base(c[k]);
            out.push_back(o);
        }
    }
    return out;
}

// The shade that distant depth-cued faces fade to. The 0 of level 6 still fades, toward the
// darkest row; Draw skips the fade for negative values alone.
int Mk_Level_Fog(int level) {
    return level == 3 ? 80 : level == 4 ? 32 : level == 6 ? 0 : 128;
}

Texture_Image Mk_Track_View(const Mk_Level_Look& look) {
    Mk_Render_Camera cam;
    // Half the width over the tangent of 35 degrees gives a view 70 degrees wide.
    cam.focal = MK_TRACK_VIEW_W / 2 / std::tan(35 * 3.14159265358979 / 180);
    if (look.track) {
        const Mk_Track& t = *look.track;
        // The middle of a strip is the mean of its first row of points.
        auto centre = [&](int s, double* out) {
            const Mk_Strip& st = t.strips[(size_t)s];
            out[0] = out[1] = out[2] = 0;
            for (const Mk_Vertex& v : st.row0) {
                out[0] += (double)v.x / st.row0.size();
                out[1] += (double)v.y / st.row0.size();
                out[2] += (double)v.z / st.row0.size();
            }
        };
        // The camera stands five strips behind the front of the grid and looks at a point nine
        // strips ahead. Following the prev and next links avoids arithmetic on strip numbers,
        // which need not run in driving order.
        int back = look.grid_front, ahead = look.grid_front;
        for (int i = 0; i < 5; i++)
            back = t.strips[(size_t)back].prev;
        for (int i = 0; i < 9; i++)
            ahead = t.strips[(size_t)ahead].next;
        centre(back, cam.eye);
        centre(ahead, cam.target);
        cam.eye[1] += 1100;
        cam.target[1] += 100;
    } else {
        const double eye[3] = {0, 2400, -12500}, target[3] = {0, 0, 3000};
        std::copy(eye, eye + 3, cam.eye);
        std::copy(target, target + 3, cam.target);
    }
    Mk_Renderer r(look.data, cam, MK_TRACK_VIEW_W, MK_TRACK_VIEW_H, 0);
    const double none[3] = {0, 0, 0};
    for (int k = 0; k < MK_SKY_PIECES; k++) {
        Shape_Desc piece = Mk_Sky_Piece(k, look.first_sky_def);
        Bytes b;
        // A sky piece that fails the shape checks is left out and the rest of the picture is still
        // drawn.
        if (Shape_Build(piece, (int)look.data.defs->size(), (int)look.data.cluts->size(), &b)
                .empty())
            r.Draw(b, none, nullptr, true);
    }
    if (look.scenery)
        for (const Mk_Scenery_Object& o : Mk_Scenery_Objects(*look.scenery, look.track != nullptr))
            r.Draw(o.shape, o.place, nullptr, false, Mk_Level_Fog(look.level));
    // The menus draw their pictures keyed: a colour whose index ends in a zero nibble takes
    // the nearest one that shows.
    const Palette pal = Palette_Standard();
    Texture_Image out;
    out.name = "VIEW";
    out.w = MK_TRACK_VIEW_W;
    out.h = MK_TRACK_VIEW_H;
    for (uint8_t p : r.Pixels()) {
        const Rgb c = pal.colour[p];
        // Index 0x31 is kept, while 0x30 would be a candidate for leaving out and is replaced.
        out.pixels.push_back((p & 15) ? p : (uint8_t)Palette_Nearest(pal, c.r, c.g, c.b, true));
    }
    // The picture has no place in a texture page yet; its x and y are still -1.
    return out;
}
