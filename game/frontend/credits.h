// The credits: five pages of the people who made the game, each shown for 300 frames; up and
// down page through them, and after the last page the roll ends by itself.
#pragma once

#include "engine/types.h"
#include "game/frontend/frontend.h"

constexpr i32 CREDITS_PAGES = 5;
constexpr i32 CREDITS_FRAMES = 300;

// The page shown and the frames left before the next one, while the credits run.
extern i32 credits_page;
extern i32 credits_countdown;

// Until triangle or the end of the last page; 0.
i32 View_Credits();
// Prints the page title and, for a page 0..4, its headings and names: 1; any other page prints
// the title alone: 0.
i32 Show_Credits_Page(i32 page);
