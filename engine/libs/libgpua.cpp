#include "engine/libs/libgpua.h"
#include "engine/libs/gfx.h"
#include "engine/libs/plot.h"

i32 dth_clip = 0;
i32 dth_clut = 0;
i32 dth_tpage = 0;
i32 dth_shade = 0;
i32 dth_y1 = 0, dth_y2 = 0;
i32 dth_x1 = 0, dth_x2 = 0;
i32 dth_delta1 = 0, dth_delta2 = 0;
i32 dth_u1 = 0, dth_v1 = 0;
i32 dth_udelta1 = 0, dth_vdelta1 = 0;
i32 dth_udelta2 = 0, dth_vdelta2 = 0;
u8* dth_pagebase = nullptr;
u8* dth_clutrow = nullptr;
u8* dth_blend = nullptr;
u8* blend_tables[4] = {};
