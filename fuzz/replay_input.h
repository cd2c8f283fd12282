// The replay harness's input: a replay record cut to what a bounded run of it reads. The
// record's head (race, level, pad type, the script's end), the first words of its script and
// the car order; the rest of the script, which the run never reaches, is left out.
#pragma once

#include "game/card/misc.h"
#include "game/racetype.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The countdown's ticks, before the script takes the car over, and the script's ticks after.
constexpr int32_t REPLAY_COUNTDOWN_TICKS = 100;
constexpr int32_t REPLAY_INPUT_WORDS = 12;
constexpr size_t REPLAY_INPUT_HEAD = RR_SCRIPT + 2 * REPLAY_INPUT_WORDS;
constexpr size_t REPLAY_INPUT_SIZE = REPLAY_INPUT_HEAD + MAX_CARS;

// The input of a whole record.
inline std::vector<uint8_t> Replay_Input(const uint8_t* record) {
    std::vector<uint8_t> input(record, record + REPLAY_INPUT_HEAD);
    input.insert(input.end(), record + RR_CAR_ORDER, record + RR_CAR_ORDER + MAX_CARS);
    return input;
}

// The record of an input, in a zeroed block.
inline void Replay_Record(uint8_t* block, size_t block_size, const uint8_t* data, size_t size) {
    std::memset(block, 0, block_size);
    std::memcpy(block, data, size < REPLAY_INPUT_HEAD ? size : REPLAY_INPUT_HEAD);
    if (size > REPLAY_INPUT_HEAD) {
        const size_t order = size - REPLAY_INPUT_HEAD;
        std::memcpy(block + RR_CAR_ORDER, data + REPLAY_INPUT_HEAD,
                    order < MAX_CARS ? order : MAX_CARS);
    }
}
