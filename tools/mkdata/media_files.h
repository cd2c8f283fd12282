// The movies and music tracks of the sample data, encoded with FFmpeg.
#pragma once

#include <string>

constexpr int MKDATA_INTRO_FRAMES = 50; // 2 s at 25 frames per second
constexpr int MKDATA_OUTRO_FRAMES = 40;
constexpr int MKDATA_MOVIE_WIDTH = 320, MKDATA_MOVIE_HEIGHT = 192;
constexpr int MKDATA_FIRST_TRACK = 2, MKDATA_LAST_TRACK = 19; // CD tracks of game tracks 1..18

// An AVI movie of frames pictures (MPEG-4 video, 16-bit PCM sound); style picks its look.
// Returns an empty string or what went wrong.
std::string Mkdata_Write_Movie(const std::string& path, int frames, int style);

// The length of each music track: just under eight periods of the game's 12.8 s check that
// restarts a repeating track once it has stopped, so that after the first time round the
// piece starts again less than a second after its end.
constexpr double MKDATA_TRACK_SECONDS = 8 * 12.8 - 0.6;

// A music track: a piece of its own for the CD track, as Ogg Vorbis when the path ends in
// ".ogg", else as FLAC.
std::string Mkdata_Write_Track(const std::string& path, int track, double seconds);

// INTRO.AVI, OUTRO.AVI and music/trackNN.ogg below dir.
std::string Mkdata_Write_Media(const std::string& dir);
