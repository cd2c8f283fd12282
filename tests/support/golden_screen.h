// Comparing the screen buffer with a stored picture: golden/<name>_<variant>.png next to the
// test. ARENA_UPDATE_GOLDEN=1 writes the picture instead; a mismatch writes what was seen, what
// was expected and where they differ as colour PNGs next to the test program;
// ARENA_GOLDEN_COLOUR=<folder> writes every picture compared there in colour too.
#pragma once

#include <string>

// dir: the directory of the test's source file (its golden/ folder holds the pictures).
void Expect_Screen_Matches_Golden(const std::string& dir, const std::string& name);
