/*
 * Decodes hand-built and encoder-made streams and checks the output bytes, the final pointers and
 * the fatal messages. Decompress_Start ties a DecompressState to the input and output buffers,
 * which must stay in place until decoding ends; repeated Decompress calls then advance that state
 * until flags is -1. A well-formed stream is a four-byte size followed by groups of a flag byte
 * and its items.
 */
#include "engine/compress/compress.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/lzss.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Stream = std::vector<u8>;

// Stores the size low byte first, so 127 becomes 7F 00 00 00, and appends the group bytes
// unchecked. The damage cases rely on this, as their size may disagree with what follows.
Stream with_header(u32 size, std::initializer_list<int> groups) {
    Stream s = {(u8)size, (u8)(size >> 8), (u8)(size >> 16), (u8)(size >> 24)};
    for (int b : groups)
        s.push_back((u8)b);
    return s;
}

// Decodes stream into out (sized capacity) in calls of dec_length; returns the call count.
int decode(Stream& stream, std::vector<u8>& out, u16 dec_length) {
    DecompressState s;
    Decompress_Start(&s, stream.data(), (i32)stream.size(), out.data(), (i32)out.size(), dec_length,
                     "BLOCK");
    int calls = 0;
    do {
        Decompress(&s);
        calls++;
    } while (s.flags != -1 && calls < 100000);
    return calls;
}

TEST(Decompress, EightLiteralsInOneCall) {
    Stream stream = with_header(8, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<u8> out(8);
    DecompressState s;
    Decompress_Start(&s, stream.data(), (i32)stream.size(), out.data(), 8, 1024, "BLOCK");
    Decompress(&s);
    EXPECT_EQ(s.flags, -1);
    EXPECT_EQ(s.bytes_left, 0u);
    EXPECT_EQ(out, (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.src_pt, stream.data() + stream.size());
    EXPECT_EQ(s.dest_pt, out.data() + 8);
}

TEST(Decompress, OneByteBackRepeatsTheLastByte) {
    // Flag bits are taken from the lowest up, a set bit meaning a literal. 0x01 gives the literal
    // 0x5A, then seven copies of 18 bytes from one byte back: 1 + 7 x 18 = 127. Each copy reads
    // bytes it has just written.
    Stream stream = with_header(127, {0x01, 0x5A});
    for (int i = 0; i < 7; i++) {
        stream.push_back(0xFF);
        stream.push_back(0xFF);
    }
    std::vector<u8> out(127);
    EXPECT_EQ(decode(stream, out, 1024), 1);
    EXPECT_EQ(out, std::vector<u8>(127, 0x5A));
}

TEST(Decompress, ALimitOfOneDecodesOneGroupPerCall) {
    Stream stream = with_header(24, {});
    for (int g = 0; g < 3; g++) {
        stream.push_back(0xFF);
        for (int i = 0; i < 8; i++)
            stream.push_back((u8)(g * 8 + i));
    }
    std::vector<u8> out(24);
    DecompressState s;
    Decompress_Start(&s, stream.data(), (i32)stream.size(), out.data(), 24, 1, "BLOCK");
    // The limit is passed inside a group, yet the group is finished: 24 bytes left become 16, 8
    // and 0.
    for (u32 left : {16u, 8u, 0u}) {
        Decompress(&s);
        EXPECT_EQ(s.bytes_left, left);
        EXPECT_EQ(s.flags, left ? 1 : -1);
    }
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(out[i], i);
}

TEST(Decompress, AgreesWithTheEncoderInPiecesOfRandomLength) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; round++) {
        std::vector<u8> data(rng() % 20000);
        bool repetitive = round % 2;
        for (size_t i = 0; i < data.size(); i++)
            data[i] = repetitive ? (u8)("arena"[(i / 7) % 5] + (i % 97 == 0)) : (u8)rng();
        Stream stream = Lzss_Encode(data);
        u32 size = stream[0] | stream[1] << 8 | stream[2] << 16 | stream[3] << 24;
        ASSERT_GE(size, data.size());
        // The size may exceed the data by up to seven bytes, so the data is compared over its own
        // length while the guard byte is looked for at out[size].
        ASSERT_LE(size, data.size() + 7);
        std::vector<u8> out(size + 100, 0xEE);
        DecompressState s;
        Decompress_Start(&s, stream.data(), (i32)stream.size(), out.data(), (i32)out.size(), 1,
                         "BLOCK");
        while (s.flags != -1) {
            // A new limit before each call moves the pauses about, and copies must still find
            // bytes written by earlier calls.
            s.dec_length = (u16)(1 + rng() % 2000);
            Decompress(&s);
        }
        EXPECT_EQ(s.src_pt, stream.data() + stream.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << "round " << round;
        EXPECT_EQ(out[size], 0xEE) << "wrote past the stream's size";
        if (repetitive) {
            EXPECT_EQ(size, data.size()) << "a repetitive input encodes exactly";
        }
    }
}

TEST(Decompress, DamagedStreamsAreFatal) {
    struct Case {
        Stream stream;
        size_t capacity;
        const char* message;
    };
    // Both the buffer and the header's size bound the output: with ten bytes promised, writing 1 +
    // 18 is fatal even with room for 64.
    Case cases[] = {
        {with_header(8, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), 7, "BLOCK: stream larger than its output"},
        {with_header(4, {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), 64,
         "BLOCK: stream writes past its output"},
        {with_header(10, {0x01, 1, 0xFF, 0xFF}), 64, "BLOCK: stream writes past its output"},
        {with_header(8, {0x00, 0xFF, 0xF0}), 64, "BLOCK: stream reaches before its start"},
        {with_header(10, {0x01, 7, 0xFE, 0x00}), 64, "BLOCK: stream reaches before its start"},
        {with_header(8, {0xFF, 1, 2, 3}), 64, "BLOCK: stream runs past its input"},
        {with_header(8, {}), 64, "BLOCK: stream runs past its input"},
        {Stream{8, 0}, 64, "BLOCK: stream shorter than its header"},
    };
    for (Case& c : cases) {
        std::vector<u8> out(c.capacity);
        EXPECT_FATAL(decode(c.stream, out, 1024), "Decompress:", c.message);
    }
}

} // namespace
