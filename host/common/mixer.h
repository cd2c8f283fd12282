// The mixer shared by both back ends: sound buffers and two streams (music, movie sound)
// mixed into 16-bit stereo at MIXER_RATE. One mutex guards all of its state, so the main
// thread, the timer thread and the audio thread may call it at any time.
#pragma once

#include <cstdint>

constexpr int MIXER_RATE = 44100;

enum Mixer_Stream { MIXER_STREAM_MUSIC = 0, MIXER_STREAM_MOVIE = 1, MIXER_STREAMS = 2 };

// Mixes frames of output (interleaved left, right) and advances every voice and stream.
void Mixer_Render(int16_t* out, int frames);

// The output device is shared by sound, music and movies: each user takes a reference while it
// needs the device. 0 when the device cannot be opened.
int Mixer_Acquire();
void Mixer_Release();

// Streams take stereo frames at MIXER_RATE. Write stores what fits and returns the frames taken.
void Mixer_Stream_Reset(int stream);
int Mixer_Stream_Write(int stream, const int16_t* frames, int count);
int Mixer_Stream_Queued(int stream);
int Mixer_Stream_Space(int stream);
uint64_t Mixer_Stream_Played(int stream); // frames mixed since the last reset
void Mixer_Stream_Set_Volume(int stream, int32_t volume);

// While the window is inactive the sound buffers are held where they are: they neither sound
// nor advance, and a playing one still reports playing. The streams go on. The back ends call
// this as they deliver activation events.
void Mixer_Set_Active(int active);

// Supplied by each back end: the real output device behind Mixer_Acquire.
int Mixer_Device_Open();
void Mixer_Device_Close();
