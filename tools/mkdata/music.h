// The music of the sample data: a short piece per CD track, composed from the track number
// (key, mode, tempo, chords, tunes, sounds) and synthesised as mono samples.
#pragma once

#include <vector>

constexpr int MKDATA_MUSIC_RATE = 22050;

// A piece of the given length for the CD track: an opening, tunes over a chord sequence in
// sections, and a closing chord that dies away into the end of the piece. Samples in -1..1,
// the loudest at MKDATA_MUSIC_PEAK.
std::vector<float> Mkdata_Compose(int track, double seconds);

constexpr float MKDATA_MUSIC_PEAK = 0.6f;
