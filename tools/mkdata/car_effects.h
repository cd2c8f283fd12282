// Pictures and models of the cars' presentation in every race level: the wheel hub caps, the
// particle puffs and spark, the shadow blob, and the wheel models of slots 5 and 6.
#pragma once

#include "tools/mkdata/palette.h"
#include "tools/mkdata/shapes.h"
#include "tools/mkdata/textures.h"

#include <vector>

// WCO, WHEEL2, WHEEL3 (32 x 32 keyed), SMOKE1..8 and DUST1..8 (64 x 64), SPARK (16 x 16),
// SHADOW (64 x 64), the tyre texture TYRE and WELL, the dark of the wheel wells.
std::vector<Texture_Image> Mk_Car_Effect_Images(const Palette& pal);
// A wheel of radius 97 about the x axis, its tread and both sides faced with texture def tyre.
Shape_Desc Mk_Wheel_Model(int tyre);
