// Small shapes that exercise every face family of the renderer, for its tests and benchmarks.
// They are laid out for a camera at the origin looking along +z with the points at z = 1000;
// faces are wound toward the camera. Textured faces use the four definitions of
// Fixture_Texture_Defs and CLUT ids 1 and 2.
#pragma once

#include "tools/mkdata/level_data.h"
#include "tools/mkdata/shapes.h"

// 0: page 1, the whole 64 x 64 corner; 1: the same, keyed by the loader (page word 0x8301);
// 2: page 1 with blend mode 1; 3: page 2, (16, 16) to (47, 47).
std::vector<Texture_Def_Desc> Fixture_Texture_Defs();
// The texture table as the level data holds it, with definition 1 marked keyed.
Bytes Fixture_Texture_Table();

// One face of every face type 0..43 on a grid: a column per family, a row per variant
// (plain, lit, depth-cued, depth-cued lit). Normal 0 faces the camera, normal 1 faces away.
Shape_Desc Fixture_Every_Face_Type();
// Groups of type 0, 4, 17 and 20, one face each, colour word (200, 10, 20, family code).
Shape_Desc Fixture_Flat();
// One face of the given type spanning (-w, -w) to (w, w) at depth z, centred on (x, y).
Shape_Desc Fixture_Face(int type, int x, int y, int z, int w);
// Sprite faces: a group of each of the types 32, 34, 36, 38, 40 and 42 with a +-10 quad, a
// second type-32 group, and a type-32 group of two faces of different sizes.
Shape_Desc Fixture_Sprites();
// A sprite group of n faces of type 32, face i centred on (30 i - 15 n, 0, z).
Shape_Desc Fixture_Sprite_Row(int n, int z);
// A textured triangle (0, 0, 0), (100, 0, 0), (0, 100, 0) with texture corners (0, 0), (64, 0),
// (0, 64) (definition index 4 of Fixture_Texture_Table), subdivision level 1.
Shape_Desc Fixture_Sub_Triangle();
// A type-12 quad (-1, 0, 0), (0, 0, 0), (0, 0, 0), (0, 0, 0) and a 400 x 400 type-12 quad at
// z = 300, subdivision level 2.
Shape_Desc Fixture_Sub_Quad();
// A grid of cols x rows cells at z, each two textured, lit triangles (type 9) facing the
// camera, sharing the grid's (cols + 1) x (rows + 1) points.
Shape_Desc Fixture_Textured_Grid(int cols, int rows, int z);

// The shape's bytes; aborts on a shape the builder refuses.
Bytes Fixture_Bytes(const Shape_Desc& shape);
