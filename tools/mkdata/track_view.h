// Pictures of the generated data as the game draws it: a small renderer of shapes (the
// textured face families, with the CLUTs' shade rows, depth cue and near-plane clipping), and
// with it the view of a race level from above its grid that the track page and the loading
// page show, drawn from the level's own sky, scenery and textures.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/textures.h"
#include "tools/mkdata/tracks.h"
#include "tools/mkdata/level_data.h"

// What a level's faces are drawn with: its placed images, texture definitions and CLUTs.
struct Mk_Render_Data {
    const std::vector<Texture_Image>* images = nullptr;
    const std::vector<Texture_Def_Desc>* defs = nullptr;
    const std::vector<Clut>* cluts = nullptr;
};

// The eye and where it looks; x to the right of the picture, y up. focal: the projection
// distance in pixels.
struct Mk_Render_Camera {
    double eye[3] = {0, 0, 0}, target[3] = {0, 0, 1};
    double focal = 100;
};

class Mk_Renderer {
  public:
    Mk_Renderer(const Mk_Render_Data& data, const Mk_Render_Camera& camera, int w, int h,
                uint8_t background);
    // Draws a shape (its bytes as the level data holds them) at a place, turned by m (rows of
    // the rotation, model to world; null: none). Faces facing away are not drawn. With
    // at_eye the shape is placed round the eye and drawn behind everything, every face (the
    // sky). The depth
    // cue moves a face's shade toward fog from depth 0 to 32768 when fog is 0..255.
    void Draw(const Bytes& shape, const double place[3], const double (*m)[3] = nullptr,
              bool at_eye = false, int fog = -1);
    // Light: faces of the lit families take shade = ambient + intensity x (light . normal);
    // unlit faces their intensity.
    void Light(const double direction[3], int ambient);
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

  private:
    struct Vertex {
        double x, y, z, u, v;
    };
    void triangle(const Vertex* p, int page, int clut, int shade, bool keyed, bool background);
    uint8_t texel(int page, int u, int v) const;

    Mk_Render_Data data_;
    double eye_[3], axis_[3][3]; // world to camera: rows right, up, forward
    double focal_;
    int w_, h_;
    std::vector<uint8_t> pixels_;
    std::vector<float> depth_;
    std::vector<std::vector<uint8_t>> pages_;
    double light_[3] = {0, 0, 0};
    int ambient_ = -1;
};

// The scenery blocks of a race level's slot 0, each object's shape and its place in the world.
struct Mk_Scenery_Object {
    Bytes shape;
    double place[3];
};
std::vector<Mk_Scenery_Object> Mk_Scenery_Objects(const Bytes& slot0, bool compressed);

// The picture of a level shown by the menus: the view from behind and above its grid's front
// (a circuit: the strip the cars start on; a bowl: from its rim across the arena), with the
// level's sky box, scenery and depth cue, in colours a keyed picture shows.
struct Mk_Level_Look {
    int level = 0;
    Mk_Render_Data data;
    const Bytes* scenery = nullptr;
    const Mk_Track* track = nullptr; // circuits: the strips; null for a bowl
    int grid_front = 0;              // circuits: the strip of the front grid slot
    int first_sky_def = 0;
};
constexpr int MK_TRACK_VIEW_W = 128, MK_TRACK_VIEW_H = 96;
Texture_Image Mk_Track_View(const Mk_Level_Look& look);

// The fog shade of the level's depth cue (the race's scene lighting).
int Mk_Level_Fog(int level);
