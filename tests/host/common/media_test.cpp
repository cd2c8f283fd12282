// Decoding of music files and movies with the shared FFmpeg decoder.
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "host/headless/headless.h"
#include "tests/support/child.h"
#include "tools/mkdata/media_files.h"
#include "tools/mkdata/sound_bank.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Media : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        Headless_Reset();
        dir = fs::temp_directory_path() / ("arena_media_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        Headless_Reset();
    }
    // Sets the u32 at offset bytes after the first `field` that follows the first `after`.
    static bool patch_u32(const fs::path& p, const char* after, const char* field, size_t offset,
                          uint32_t v) {
        std::vector<char> file((size_t)fs::file_size(p));
        std::ifstream(p.string(), std::ios::binary).read(file.data(), (std::streamsize)file.size());
        std::string bytes(file.begin(), file.end());
        size_t at = bytes.find(field, bytes.find(after));
        if (at == std::string::npos || at + offset + 4 > file.size()) return false;
        std::memcpy(&file[at + offset], &v, 4);
        std::ofstream(p.string(), std::ios::binary)
            .write(file.data(), (std::streamsize)file.size());
        return true;
    }
    std::vector<int16_t> decode(const fs::path& p, uint32_t from_ms) {
        Media_Audio* a = Media_Audio_Open(p.c_str(), from_ms);
        EXPECT_NE(a, nullptr);
        std::vector<int16_t> all, chunk(1000 * 2);
        while (int n = Media_Audio_Read(a, chunk.data(), 1000))
            all.insert(all.end(), chunk.begin(), chunk.begin() + n * 2);
        Media_Audio_Close(a);
        return all;
    }
};

// Starting at a position gives what decoding from the start gives from there on.
TEST_F(Media, AudioFromAPositionMatchesTheWholeDecode) {
    ASSERT_EQ(Mkdata_Write_Track((dir / "t.flac").string(), 5, 2.0), "");
    ASSERT_EQ(Mkdata_Write_Track((dir / "t.ogg").string(), 5, 2.0), "");
    std::vector<uint8_t> pcm(22050 * 2 * 2);
    for (size_t i = 0; i < pcm.size() / 2; i++) {
        int v = (int)(8000 * std::sin(i * 0.05) + 3000 * std::sin(i * 0.0011));
        pcm[2 * i] = (uint8_t)v;
        pcm[2 * i + 1] = (uint8_t)(v >> 8);
    }
    std::vector<uint8_t> w = Mkdata_Wave(1, 16, 22050, pcm);
    std::ofstream((dir / "t.wav").string(), std::ios::binary)
        .write((const char*)w.data(), (std::streamsize)w.size());
    for (const char* name : {"t.flac", "t.ogg", "t.wav"}) {
        fs::path p = dir / name;
        EXPECT_NEAR(Media_Duration_Ms(p.c_str()), 2000u, 30u) << name;
        std::vector<int16_t> whole = decode(p, 0), part = decode(p, 700);
        size_t offset = (size_t)700 * MIXER_RATE / 1000 * 2;
        ASSERT_NEAR((double)whole.size(), 2.0 * MIXER_RATE * 2, 2000) << name;
        ASSERT_NEAR((double)part.size(), (double)(whole.size() - offset), 200) << name;
        double err = 0, sig = 0;
        for (size_t i = 400; i < part.size() - 400; i++) {
            double d = (double)part[i] - whole[i + offset];
            err += d * d;
            sig += (double)whole[i + offset] * whole[i + offset];
        }
        EXPECT_LT(err, sig * 1e-4) << name;
    }
    EXPECT_EQ(Media_Audio_Open((dir / "none.ogg").c_str(), 0), nullptr);
    EXPECT_EQ(Media_Duration_Ms((dir / "none.ogg").c_str()), 0u);
}

TEST_F(Media, MoviePicturesAndSound) {
    fs::path p = dir / "m.avi";
    ASSERT_EQ(Mkdata_Write_Movie(p.string(), 10, 1), "");
    Media_Movie* m = Media_Movie_Open(p.c_str());
    ASSERT_NE(m, nullptr);
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    Media_Frame f;
    int n = 0;
    while (Media_Movie_Next(m, &f)) {
        EXPECT_EQ(f.width, MKDATA_MOVIE_WIDTH);
        EXPECT_EQ(f.height, MKDATA_MOVIE_HEIGHT);
        EXPECT_EQ(f.time_ms, (uint32_t)n * 40);
        n++;
    }
    EXPECT_EQ(n, 10);
    EXPECT_EQ(Media_Movie_Frames(m), 10);
    // 0.4 s of sound went to the movie stream.
    EXPECT_NEAR(Mixer_Stream_Queued(MIXER_STREAM_MOVIE), MIXER_RATE * 4 / 10, 2000);
    Media_Movie_Close(m);
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    EXPECT_EQ(Media_Movie_Open((dir / "t.flac").c_str()), nullptr); // no pictures
}

// A music or movie file is media, not a script: a playlist or concat list under a track's or a
// movie's name, pointing at another file, is not followed.
TEST_F(Media, FilesThatNameOtherFilesAreRefused) {
    ASSERT_EQ(Mkdata_Write_Track((dir / "t.flac").string(), 5, 1.0), "");
    ASSERT_EQ(Mkdata_Write_Movie((dir / "m.avi").string(), 5, 1), "");
    ASSERT_GT(Media_Duration_Ms((dir / "t.flac").c_str()), 0u);
    const char* const lists[][2] = {
        {"track02.ogg", "ffconcat version 1.0\nfile t.flac\n"},
        {"INTRO.AVI", "ffconcat version 1.0\nfile m.avi\n"},
        {"track03.ogg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nt.flac\n#EXT-X-ENDLIST\n"},
    };
    for (const auto& list : lists) {
        fs::path p = dir / list[0];
        std::ofstream(p.string(), std::ios::binary) << list[1];
        EXPECT_EQ(Media_Duration_Ms(p.c_str()), 0u) << list[0];
        EXPECT_EQ(Media_Audio_Open(p.c_str(), 0), nullptr) << list[0];
        EXPECT_EQ(Media_Movie_Open(p.c_str()), nullptr) << list[0];
    }
}

// A named pipe, or a device, in place of a track or a movie is not opened: FFmpeg's own open
// would wait on the pipe.
TEST_F(Media, PipesAndDevicesAreRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo((dir / "track02.ogg").c_str(), 0600), 0);
    for (const std::string& p : {(dir / "track02.ogg").string(), std::string("/dev/zero")}) {
        int result = Run_Child(
            [&] {
                if (Media_Duration_Ms(p.c_str()) != 0) return 1;
                if (Media_Audio_Open(p.c_str(), 0)) return 2;
                return Media_Movie_Open(p.c_str()) ? 3 : 0;
            },
            2000);
        EXPECT_NE(result, CHILD_STILL_RUNNING) << p;
        EXPECT_EQ(result, 0) << p;
    }
}

// An MP3 may switch between stereo and mono from one frame to the next: both halves of such a
// track are decoded. Each frame here is silence: a header (MPEG-1 layer III, 128 kbit/s,
// 44.1 kHz, no CRC; the last byte's top bits 00 stereo, 11 mono) and zero side information.
TEST_F(Media, AudioThatChangesItsChannelsOnTheWay) {
    auto frame = [](uint8_t mode) {
        std::vector<uint8_t> f(417, 0);
        f[0] = 0xFF, f[1] = 0xFB, f[2] = 0x90, f[3] = mode;
        return f;
    };
    for (uint8_t first : {0x00, 0xC0}) {
        fs::path p = dir / "switch.mp3";
        std::ofstream file(p.string(), std::ios::binary);
        for (int n = 0; n < 80; n++) {
            std::vector<uint8_t> f = frame(n < 40 ? first : first ^ 0xC0);
            file.write((const char*)f.data(), (std::streamsize)f.size());
        }
        file.close();
        std::vector<int16_t> all = decode(p, 0);
        EXPECT_NEAR((double)all.size() / 2, 80.0 * 1152 * MIXER_RATE / 44100, 2000) << (int)first;
    }
}

// A sound rate far beyond any real one (here 1.7 GHz in a movie's sound header) is taken as no
// sound: the pictures still play, and the track does not open.
TEST_F(Media, SoundAtAnImpossibleRateIsLeftOut) {
    fs::path p = dir / "m.avi";
    ASSERT_EQ(Mkdata_Write_Movie(p.string(), 5, 1), "");
    // The wave format's samples per second follow its tag and channel count.
    ASSERT_TRUE(patch_u32(p, "auds", "strf", 8 + 4, 1761629730));
    Media_Movie* m = Media_Movie_Open(p.c_str());
    ASSERT_NE(m, nullptr);
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    Media_Frame f;
    int n = 0;
    while (Media_Movie_Next(m, &f))
        n++;
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Mixer_Stream_Queued(MIXER_STREAM_MOVIE), 0);
    Media_Movie_Close(m);
    EXPECT_EQ(Media_Audio_Open(p.c_str(), 0), nullptr);
}

// Picture times from the file are kept inside what the frame record holds: with a time base of
// 2^31 - 1 seconds a frame (the stream header's scale, rate 1) every picture after the first is
// due at the latest time there is.
TEST_F(Media, MovieTimesBeyondTheRecordAreKeptAtItsEnd) {
    fs::path p = dir / "m.avi";
    ASSERT_EQ(Mkdata_Write_Movie(p.string(), 5, 1), "");
    // The stream header: type, handler, flags, priority, language, initial frames, scale, rate.
    ASSERT_TRUE(patch_u32(p, "strh", "vids", 20, 0x7FFFFFFF));
    ASSERT_TRUE(patch_u32(p, "strh", "vids", 24, 1));
    Media_Movie* m = Media_Movie_Open(p.c_str());
    ASSERT_NE(m, nullptr);
    Media_Frame f;
    std::vector<uint32_t> times;
    while (Media_Movie_Next(m, &f))
        times.push_back(f.time_ms);
    Media_Movie_Close(m);
    Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    std::vector<uint32_t> expected(5, UINT32_MAX - 1);
    expected[0] = 0;
    EXPECT_EQ(times, expected);
    EXPECT_EQ(Media_Duration_Ms(p.c_str()), UINT32_MAX - 1);
}

} // namespace
