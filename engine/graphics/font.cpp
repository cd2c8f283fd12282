// Text banks and printing.
#include "engine/graphics/font.h"

Font_Char* font_tables[MAX_FONTS];
i32 font_maxfonts = 0;
