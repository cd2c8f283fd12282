// The generated music as the game plays it: every track a piece of its own, long enough, and
// just short enough of the loop check's period that the restart comes soon after its end;
// heard from its first moment to a clean end; and the whole data set small.
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "tools/mkdata/media_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t LOOP_CHECK_MS = 12800;
constexpr int HEARD = 100; // the loudest sample of a stretch that is heard, about -50 dB

std::vector<int16_t> decode(const std::string& path, uint32_t from_ms, uint32_t ms) {
    std::vector<int16_t> pcm;
    Media_Audio* a = Media_Audio_Open(path.c_str(), from_ms);
    if (!a) return pcm;
    const size_t want = (size_t)ms * MIXER_RATE / 1000;
    std::vector<int16_t> chunk(2 * 4096);
    while (pcm.size() / 2 < want) {
        const int n = Media_Audio_Read(a, chunk.data(), 4096);
        if (n == 0) break;
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + 2 * n);
    }
    Media_Audio_Close(a);
    return pcm;
}

// The loudest sample of the stereo frames from..to (milliseconds into the decode).
int loudest(const std::vector<int16_t>& pcm, int64_t from_ms, int64_t to_ms) {
    const int64_t frames = (int64_t)pcm.size() / 2;
    const int64_t a = std::clamp<int64_t>(from_ms * MIXER_RATE / 1000, 0, frames);
    const int64_t b = std::clamp<int64_t>(to_ms * MIXER_RATE / 1000, 0, frames);
    int peak = 0;
    for (int64_t i = 2 * a; i < 2 * b; i++)
        peak = std::max(peak, std::abs((int)pcm[(size_t)i]));
    return peak;
}

std::string track_path(int t, const char* kind) {
    char name[32];
    std::snprintf(name, sizeof name, "/music/track%02d.%s", t, kind);
    return ARENA_DATA_DIR + std::string(name);
}

TEST(Music, EveryTrackIsAPieceOfItsOwnHeardToACleanEnd) {
    std::set<std::vector<int16_t>> passages;
    for (int t = MKDATA_FIRST_TRACK; t <= MKDATA_LAST_TRACK; t++) {
        const std::string path = track_path(t, "ogg");
        SCOPED_TRACE(path);
        const uint32_t ms = Media_Duration_Ms(path.c_str());
        EXPECT_GE(ms, 90000u);
        // Less than a second short of a whole number of loop-check periods.
        EXPECT_GE(ms % LOOP_CHECK_MS, LOOP_CHECK_MS - 1000);
        // Heard from the first 20 ms.
        EXPECT_GE(loudest(decode(path, 0, 100), 0, 20), HEARD);
        // The closing chord is still heard until the last 60 ms fade it to nothing.
        const std::vector<int16_t> end = decode(path, ms - 1000, 2000);
        const int64_t end_ms = (int64_t)(end.size() / 2) * 1000 / MIXER_RATE;
        EXPECT_NEAR((double)end_ms, 1000, 30);
        EXPECT_GE(loudest(end, end_ms - 300, end_ms - 60), HEARD);
        EXPECT_LE(loudest(end, end_ms - 2, end_ms), HEARD / 2) << "the end clicks";
        EXPECT_FALSE(fs::exists(track_path(t, "flac"))) << "an older track beside it";
        passages.insert(decode(path, 30000, 3000));
    }
    EXPECT_EQ(passages.size(), (size_t)(MKDATA_LAST_TRACK - MKDATA_FIRST_TRACK + 1));
}

TEST(Music, TheWholeDataSetStaysUnder30MB) {
    uintmax_t bytes = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(ARENA_DATA_DIR))
        if (e.is_regular_file()) bytes += e.file_size();
    EXPECT_LT(bytes, 30u * 1024 * 1024);
}

} // namespace
