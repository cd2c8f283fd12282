// The scenery block markers of a circuit: the strips' block bytes that load and release the
// blocks as the camera car moves, laid so that whatever way the car is driven, forward or
// back, every block seen from the strip it is on is resident, and the race's start-up finds
// the blocks seen from the grid. Some blocks need a second number for that: a twin that shares
// the block's stream. The layout is checked by a simulation of the game's streaming over every
// sequence of strip moves from every grid strip.
#pragma once

#include "tools/mkdata/tracks.h"

#include <string>
#include <vector>

// What the streaming must show: per strip (main line and branches) the blocks seen from it,
// and per block the ticks its decompression takes.
struct Mk_Block_Needs {
    std::vector<std::vector<int>> needed;
    std::vector<int> ticks;
    // An empty block that loads in one tick, needed by no strip (-1: none): loading it finishes
    // the decompression under way at once.
    int flush = -1;
};

// The main strip beside each branch strip (-1 for main strips), whether a main strip lies in
// a branch's span (from its fork to its merge) and, if asked, whether it has a lane beside it
// (strictly between the fork and the merge).
void Mk_Branch_Beside(const Mk_Track& track, std::vector<int>* beside,
                      std::vector<bool>* in_branch_span,
                      std::vector<bool>* lane_beside = nullptr);

// The blocks the game's start-up loads for a camera car on strip `from`: 192 strips ahead,
// walked back from the far end (the 14 slots, -1 where empty).
std::vector<int> Mk_Start_Up_Blocks(const Mk_Track& track, int from);

// Sets the block bytes of every strip for the blocks of `needs` with the camera car starting
// on any of the grid strips. twins: for every number the layout uses beyond the blocks, the
// block whose stream it shares. resident_max: the most slots the simulation saw in use.
std::string Mk_Block_Markers(Mk_Track* track, const std::vector<int>& grid,
                             const Mk_Block_Needs& needs, std::vector<int>* twins,
                             int* resident_max);

// Checks a layout: the start-up on every grid strip and then every sequence of strip moves
// that turns round at most once (laps forward or backward, or out any way and back any way,
// through every branch, at racing pace or slower) keep every block a strip needs resident, by
// itself or by a twin, with at most 14 slots in use. pictures: the block each number shows (its
// own number for a block, the block it shares for a twin).
std::string Mk_Check_Block_Markers(const Mk_Track& track, const std::vector<int>& grid,
                                   const Mk_Block_Needs& needs, const std::vector<int>& pictures,
                                   int* resident_max);
