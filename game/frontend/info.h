// The information page: statistics, fastest laps and credits.
#pragma once

#include "engine/types.h"
#include "game/stats/selstats.h"

// Until triangle; 1 when an option returned nonzero (none does), else 0.
i32 Show_Information();

// The page, for tests: its marker is the red cross over the statistics icon.
extern Icon_Row_Page info_page;
