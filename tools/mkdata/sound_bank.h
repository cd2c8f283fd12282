// The sound bank of the sample data: synthesised samples as 8-bit WAVE images.
#pragma once

#include <cstdint>
#include <vector>

// A RIFF WAVE image of PCM data (8-bit unsigned or 16-bit signed samples, interleaved).
std::vector<uint8_t> Mkdata_Wave(int channels, int bits, uint32_t rate,
                                 const std::vector<uint8_t>& data);

// The bytes of "VAGS\BANK1.SBK": 64 descriptors, 45 distinct sounds (sample 0 the looping
// engine), the unused descriptors 45..63 sharing one short image.
std::vector<uint8_t> Mkdata_Sound_Bank();

constexpr int MKDATA_BANK_SOUNDS = 45;

// The engine loop's fundamental: one period every MKDATA_ENGINE_PERIOD samples at its
// descriptor's rate, so pitch p (4.12) sounds at rate x p / 4096 / MKDATA_ENGINE_PERIOD Hz.
constexpr int MKDATA_ENGINE_PERIOD = 100;
