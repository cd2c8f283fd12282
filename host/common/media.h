// Decoding of the music files and the movies with FFmpeg, for both back ends: sound comes out
// as stereo 16-bit frames at MIXER_RATE, pictures as 32-bit ARGB.
#pragma once

#include <cstdint>

// Length of an audio or movie file in milliseconds; 0 when it cannot be read.
uint32_t Media_Duration_Ms(const char* path);

struct Media_Audio;
// Opens the first audio stream of a file, positioned at from_ms. Null when it cannot be read.
Media_Audio* Media_Audio_Open(const char* path, uint32_t from_ms);
// Decodes up to max frames; 0 at the end of the file.
int Media_Audio_Read(Media_Audio* audio, int16_t* out, int max);
void Media_Audio_Close(Media_Audio* audio);

struct Media_Frame {
    int width = 0, height = 0, pitch = 0;
    const uint8_t* argb = nullptr;
    uint32_t time_ms = 0; // when the picture is due, from the start of the movie
};

struct Media_Movie;
// Opens a movie with a video stream (its sound, if any, is decoded as well). Null on failure.
Media_Movie* Media_Movie_Open(const char* path);
// Decodes the next picture. The sound read on the way is handed to the mixer's movie stream
// as far as it has room; the rest waits for the next call. 0 at the end of the movie.
int Media_Movie_Next(Media_Movie* movie, Media_Frame* frame);
// Hands waiting sound to the movie stream.
void Media_Movie_Feed_Sound(Media_Movie* movie);
int Media_Movie_Frames(const Media_Movie* movie); // pictures decoded so far
void Media_Movie_Close(Media_Movie* movie);
