/*
 * Builds archives from in-memory files, writes them to a temporary path and checks what the engine
 * reads back. After Read_Directory, a file is loaded either at once with File_Load or by queueing
 * it with Add_Buffer_Load and running the whole queue with Buffer_Load, which sends each entry to
 * the handler for its type and sets the entry's FileInfo. The queue, the sector count, the texture
 * header cursor and the font tables are engine globals, so the fixture resets them before a test.
 * Damaged input is made by patching good bytes and must end in a fatal error with an exact caption
 * and text.
 */
#include "engine/system/file.h"
#include "engine/graphics/font.h"
#include "engine/libs/gfx.h"
#include "engine/system/mem.h"
#include "tests/support/child.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Backs the engine's allocator, which works in 8-byte units, hence the alignment. Queue entries
// are allocated from it.
alignas(8) u8 heap[0x10000];
alignas(8) u8 buffer[524288];
Font_Char font_store[6][FONT_CHARS];

// A path of this process alone: the tests of both builds, and other checkouts' test runs, may
// run at the same time.
std::string temp_path(const std::string& name) {
    // The name comes from the running test, so this may only be called while one is active;
    // current_test_info() is null otherwise. The fixture's member initializer meets that, because
    // the fixture is constructed inside its test.
    return testing::TempDir() + "arena_" ARENA_VARIANT "_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

struct Archive : ::testing::Test {
    std::string path = temp_path("DIRINFO");

    void SetUp() override {
        // A fresh heap discards whatever was allocated before, so the list pointers below must be
        // cleared with it; otherwise the queue would point into memory the allocator hands out
        // again.
        TRX_InitHeap(heap, sizeof heap);
        start_file = prev_file = nullptr;
        total_sectors = 0;
        // With no cursor, a FILE_TYPE_TEXTURE2 file has no headers to take its rectangles from. A
        // FILE_TYPE_TEXTURE1 file has to be loaded first.
        gtexture_pt = nullptr;
        std::memset(font_store, 0, sizeof font_store);
        for (int i = 0; i < 6; i++)
            font_tables[i] = font_store[i];
        // Matches the six tables of font_store; the case with seven fonts depends on this limit.
        font_maxfonts = 6;
    }

    // Writes the files as an archive and reads its directory.
    void open(const std::vector<Archive_File>& files) {
        // A failed ASSERT leaves only this helper, not the test that called it. image_of returns a
        // value and therefore has to use EXPECT.
        ASSERT_EQ(Archive_Write(path, files), "");
        Read_Directory(path.c_str());
    }
    void write_image(const Bytes& image) { ASSERT_EQ(Write_File(path, image), ""); }
    Bytes image_of(const std::vector<Archive_File>& files) {
        Bytes image;
        EXPECT_EQ(Archive_Build(files, &image), "");
        return image;
    }
};

// The same size and seed give the same bytes again, so a test can rebuild the expected contents
// instead of keeping a copy.
Bytes bytes(size_t n, u32 seed) {
    Bytes b(n);
    std::mt19937 rng(seed);
    for (u8& c : b)
        c = (u8)rng();
    return b;
}

// Low byte first. Negative values keep their two's complement form: -2 is stored as FE FF, which
// the cases with negative columns and widths use.
void put16(Bytes& b, int v) {
    b.push_back((u8)v);
    b.push_back((u8)(v >> 8));
}
void put32(Bytes& b, u32 v) {
    put16(b, (int)(v & 0xFFFF));
    put16(b, (int)(v >> 16));
}

// A first texture file: count, headers {w, h, x, y}, then the pixel data of the first `with`.
Bytes texture_file(const std::vector<std::array<int, 4>>& headers, size_t with, u8 fill) {
    // Each header takes 16 bytes, eight 16-bit values with w, h, x and y in the second to fifth.
    // Pixel data follows as a 4-byte word and w * h bytes, and texture i is filled with fill + i
    // so that a swapped texture shows. Headers beyond `with` have their pixels in a second file.
    Bytes b;
    put32(b, (u32)headers.size());
    for (auto& h : headers)
        for (int v : {0, h[0], h[1], h[2], h[3], 0, 0, 0})
            put16(b, v);
    for (size_t i = 0; i < with; i++) {
        put32(b, 0xDEADBEEF);
        for (int k = 0; k < headers[i][0] * headers[i][1]; k++)
            b.push_back((u8)(fill + i));
    }
    return b;
}

Bytes pixel_data(int w, int h, u8 fill) {
    // The same block as in texture_file, a 4-byte word and then the pixels, but with no header:
    // the loader must take the rectangle from the table of the first file.
    Bytes b;
    put32(b, 0);
    for (int k = 0; k < w * h; k++)
        b.push_back(fill);
    return b;
}

TEST_F(Archive, LooksNamesUpExactlyAndReadsWholeSectors) {
    open({{"LEV1\\LEVEL.DAT", bytes(2048, 1)}, {"B", bytes(2049, 2)}});
    EXPECT_EQ(File_Exists("LEV1\\LEVEL.DAT"), 1);
    EXPECT_EQ(File_Exists("lev1\\level.dat"), 0);
    EXPECT_EQ(File_Exists("LEV1\\LEVEL.DA"), 0);
    // The marker bytes show how far a load writes: anything still 0xAA was not touched.
    std::memset(buffer, 0xAA, 8192);
    EXPECT_EQ(File_Load("LEV1\\LEVEL.DAT", buffer), 2048);
    EXPECT_EQ(total_sectors, 1);
    EXPECT_EQ(buffer[2048], 0xAA) << "a 2048-byte file is one sector";
    EXPECT_EQ(File_Load("B", buffer), 2049);
    // The count adds up over loads: one sector for the 2048-byte file, then two for 2049 bytes,
    // since the single extra byte needs a sector of its own.
    EXPECT_EQ(total_sectors, 3);
    Bytes b = bytes(2049, 2);
    EXPECT_EQ(0, std::memcmp(buffer, b.data(), b.size()));
    EXPECT_EQ(buffer[2049], 0) << "the padding of the second sector is read with it";
    EXPECT_EQ(buffer[4095], 0);
    EXPECT_EQ(buffer[4096], 0xAA);
    EXPECT_FATAL(File_Load("C", buffer), "FILE NOT FOUND:", "C");
}

TEST_F(Archive, AnEmptyFirstEntryEndsTheDirectory) {
    Bytes image = image_of({{"A", bytes(10, 1)}, {"B", bytes(10, 2)}});
    // Clears the first character of the first name. The entry for B is still intact behind it, but
    // the search must stop before reaching it.
    image[0] = 0;
    write_image(image);
    Read_Directory(path.c_str());
    EXPECT_EQ(File_Exists("B"), 0);
    EXPECT_FATAL(File_Load("B", buffer), "FILE NOT FOUND:", "B");
}

TEST_F(Archive, TexturesStayBehindAndLevelDataFollowsTheHeaderTable) {
    // Three headers but pixels for only two: 4 + 3 * 16 = 52 bytes of count and headers, then the
    // blocks. The third rectangle, 6 by 1 at column 250 of row 40, is filled from LEVEL.TX1.
    Bytes tx0 = texture_file({{4, 2, 8, 256 + 3}, {2, 2, 0, 0}, {6, 1, 250, 40}}, 2, 0x11);
    Bytes tx1 = pixel_data(6, 1, 0x77);
    Bytes dat = bytes(5000, 9);
    open({{"LEV1\\LEVEL.TX0", tx0}, {"LEV1\\LEVEL.TX1", tx1}, {"LEV1\\LEVEL.DAT", dat}});
    FileInfo tex[2] = {}, levdat = {};
    // A value the loader has no reason to set, checked afterwards to show that queueing and
    // loading leave the caller's flags alone.
    levdat.flags = 5;
    Add_Buffer_Load("LEV1\\LEVEL.TX0", &tex[0], FILE_TYPE_TEXTURE1);
    Add_Buffer_Load("LEV1\\LEVEL.TX1", &tex[1], FILE_TYPE_TEXTURE2);
    Add_Buffer_Load("LEV1\\LEVEL.DAT", &levdat, FILE_TYPE_RAW);
    EXPECT_EQ(total_sectors, 1 + 1 + 3);
    Buffer_Load(buffer, nullptr);
    EXPECT_EQ(num_textures, 3);
    EXPECT_EQ(0, std::memcmp(buffer, tx0.data(), 4 + 3 * 16)) << "count and headers kept";
    // Only the 52 bytes of count and headers stay in the buffer. The pixels go to the texture
    // space, so the next file kept starts right behind the headers.
    EXPECT_EQ(levdat.ptr, buffer + 4 + 3 * 16);
    EXPECT_EQ(levdat.length, 5000u);
    EXPECT_EQ(levdat.type, (u32)FILE_TYPE_RAW);
    EXPECT_EQ(levdat.flags, 5u);
    EXPECT_EQ(tex[0].ptr, buffer);
    // The second texture file keeps nothing, so it has the same address as the level data that
    // followed it.
    EXPECT_EQ(tex[1].ptr, buffer + 4 + 3 * 16);
    EXPECT_EQ(0, std::memcmp(levdat.ptr, dat.data(), dat.size()));
    // The cursor has moved past all three headers, two used by the first file and one by the
    // second.
    EXPECT_EQ(gtexture_pt, (TextureHeader*)(buffer + 4) + 3);
    // The texture space has rows of 256 bytes. The first texture is 4 by 2 at column 8, row 259,
    // so its first pixel is at row 259, column 8 and its last at row 260, column 11; both corners
    // are checked.
    EXPECT_EQ(_texturespace[(256 + 3) * 256 + 8], 0x11);
    EXPECT_EQ(_texturespace[(256 + 4) * 256 + 11], 0x11);
    EXPECT_EQ(_texturespace[1 * 256 + 1], 0x12);
    EXPECT_EQ(_texturespace[40 * 256 + 255], 0x77);
    EXPECT_EQ(start_file, nullptr);
    EXPECT_EQ(total_sectors, 0);
}

// The progress callback gets no context argument, so its calls are collected here; a test clears
// the list before loading.
std::vector<i32> progress_calls;
void record_progress(i32 p) {
    progress_calls.push_back(p);
}

TEST_F(Archive, ProgressCountsSectors) {
    open({{"ONE", bytes(100, 1)}, {"TWO", bytes(4000, 2)}, {"THREE", bytes(6000, 3)}});
    FileInfo info[3] = {};
    for (int i = 0; i < 3; i++)
        Add_Buffer_Load(i == 0 ? "ONE" : i == 1 ? "TWO" : "THREE", &info[i], FILE_TYPE_RAW);
    progress_calls.clear();
    Buffer_Load(buffer, record_progress);
    // The files take 1, 2 and 3 sectors, 6 in all, and 4096 stands for complete: 1/6 gives 683
    // after rounding, 3/6 gives 2048 and 6/6 gives 4096. The full value is then reported twice
    // more.
    EXPECT_EQ(progress_calls, (std::vector<i32>{683, 2048, 4096, 4096, 4096}));
    // Files are packed by length, not by sector: 100 + 4000 = 4100.
    EXPECT_EQ(info[2].ptr, buffer + 4100);
}

TEST_F(Archive, WrittenFilesReadBackByteForByte) {
    std::vector<Archive_File> files;
    std::mt19937 rng(3);
    for (int i = 0; i < 12; i++)
        files.push_back({"F" + std::to_string(i), bytes(rng() % 9000, i)});
    files.push_back({"SAME", files[4].data}); // shares the sectors of F4
    open(files);
    FileInfo info[13] = {};
    for (size_t i = 0; i < files.size(); i++) {
        EXPECT_EQ(File_Load(files[i].name.c_str(), buffer), (i32)files[i].data.size());
        EXPECT_EQ(0, std::memcmp(buffer, files[i].data.data(), files[i].data.size()));
        // Queued between direct loads, so this also shows that File_Load does not disturb the
        // waiting list.
        Add_Buffer_Load(files[i].name.c_str(), &info[i], FILE_TYPE_RAW);
    }
    Buffer_Load(buffer, nullptr);
    // Compared only once everything is loaded, so a file damaged by the one placed after it would
    // be noticed.
    for (size_t i = 0; i < files.size(); i++) {
        ASSERT_EQ(info[i].length, files[i].data.size());
        EXPECT_EQ(0, std::memcmp(info[i].ptr, files[i].data.data(), files[i].data.size())) << i;
    }
}

TEST_F(Archive, QueueMisuseIsFatal) {
    open({{"A", bytes(10, 1)}});
    FileInfo info = {};
    EXPECT_FATAL(Add_Buffer_Load("A", &info, 32), "Add_Buffer_Load:", "INVALID FILE TYPE");
    // The entry with the unknown type was refused before it was queued, so the list is still empty
    // here.
    EXPECT_FATAL(Buffer_Load(buffer, nullptr), "Buffer_Load:", "NO FILES IN LIST");
    // The list needs an entry, or the load would stop at the empty-list error before looking at
    // the buffer.
    Add_Buffer_Load("A", &info, FILE_TYPE_RAW);
    EXPECT_FATAL(Buffer_Load(nullptr, nullptr), "Buffer_Load:", "OUT OF MEMORY");
    // After the allocator's 8-byte block header at most 8 bytes remain, too few for a queue entry,
    // so the allocation fails.
    alignas(8) static u8 tiny[16];
    TRX_InitHeap(tiny, sizeof tiny);
    start_file = nullptr;
    EXPECT_FATAL(Add_Buffer_Load("A", &info, FILE_TYPE_RAW), "Add_Buffer_Load:", "OUT OF MEMORY");
}

TEST_F(Archive, DamagedArchivesAreFatal) {
    Bytes good = image_of({{"LEV0\\LEVEL.DAT", bytes(3000, 1)}, {"B", bytes(10, 2)}});
    struct Case {
        const char* what;
        Bytes image;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({"short directory", Bytes(good.begin(), good.begin() + 10000),
                     path + ": shorter than its directory"});
    // The first file's data starts at 12288, behind the directory, so this cut keeps 2999 of its
    // 3000 bytes.
    cases.push_back({"short archive", Bytes(good.begin(), good.begin() + 12288 + 2999),
                     path + ": archive is shorter than its directory (LEV0\\LEVEL.DAT)"});
    // An empty name marks the end of the directory. Giving every entry a first character leaves no
    // such mark.
    Bytes no_end = good;
    for (size_t i = 0; i < ARCHIVE_ENTRIES; i++)
        no_end[Archive_Entry_Offset(i)] = 'X';
    cases.push_back({"no end mark", no_end, path + ": directory has no end mark"});
    Bytes long_name = good;
    // Fills the whole name field, leaving no room for a terminating NUL.
    std::memset(&long_name[Archive_Entry_Offset(1)], 'N', 18);
    cases.push_back({"name without NUL", long_name, path + ": entry 1 has a name without an end"});
    Bytes bad_length = good;
    // The top byte of the little-endian length: 10 becomes 0x8000000A, negative as a signed
    // number.
    bad_length[Archive_Entry_Offset(1) + 23] = 0x80;
    cases.push_back({"negative length", bad_length, path + ": B has a length out of range"});
    for (Case& c : cases) {
        write_image(c.image);
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(Read_Directory(path.c_str()), "Read_Directory:", c.message);
        EXPECT_EQ(File_Exists("B"), 0) << "a refused directory is not used";
    }
    std::string missing = temp_path("NO_SUCH_ARCHIVE");
    EXPECT_FATAL(Read_Directory(missing.c_str()), "FILE NOT FOUND:", missing);
}

TEST_F(Archive, APipeInPlaceOfTheArchiveIsFatalWithoutWaiting) {
    for (bool after_directory : {false, true}) {
        SCOPED_TRACE(after_directory ? "a load after the directory" : "the directory");
        // Removes the pipe of the first round; writing the archive in the second would otherwise
        // open that pipe instead of creating a file.
        unlink(path.c_str());
        if (after_directory) {
            open({{"B", bytes(10, 2)}});
            // mkfifo fails if the path exists. The directory is already in memory, so the load
            // that follows is what meets the pipe.
            unlink(path.c_str());
        }
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        const char* caption = after_directory ? "File_Load:" : "Read_Directory:";
        // Opening a pipe for reading normally blocks until a writer appears. A child with a limit
        // of 2000 ms turns such a hang into a result: 0 is the expected error, 2 another error and
        // 1 no error at all.
        int result = Run_Child(
            [&] {
                Fatal_Guard guard;
                Headless_Clear_Message();
                try {
                    if (after_directory)
                        File_Load("B", buffer);
                    else
                        Read_Directory(path.c_str());
                } catch (const Fatal_Exit&) {
                    return Headless_Message_Caption() == caption &&
                                   Headless_Message_Text() == path + ": not a regular file"
                               ? 0
                               : 2;
                }
                return 1;
            },
            2000);
        EXPECT_NE(result, CHILD_STILL_RUNNING) << "the open waited on the pipe";
        EXPECT_EQ(result, 0);
    }
    unlink(path.c_str());
}

TEST_F(Archive, FilesLargerThanTheirBufferAreFatal) {
    open({{"PAL", bytes(2100, 1)}});
    EXPECT_FATAL(File_Load("PAL", buffer, 2048), "File_Load:", "PAL: does not fit in its buffer");
    FileInfo info = {};
    Add_Buffer_Load("PAL", &info, FILE_TYPE_RAW);
    // One byte less than the file, the tightest size that must be refused.
    EXPECT_FATAL(Buffer_Load(buffer, nullptr, 2099),
                 "Buffer_Load:", "PAL: does not fit in its buffer");
    // A buffer that holds the file but not its last sector's padding is enough.
    std::memset(buffer, 0xAA, 4096);
    EXPECT_EQ(File_Load("PAL", buffer, 2100), 2100);
    // Without a size File_Load writes the last sector whole, up to 4096 here; given a size of 2100
    // it must stop at the file's last byte.
    EXPECT_EQ(buffer[2100], 0xAA);
}

// Loads one damaged file through its handler and expects the handler's refusal.
struct Damaged {
    const char* what;
    Bytes data;
    i32 type;
    const char* caption;
    const char* message;
};

TEST_F(Archive, DamagedFilesAreFatal) {
    // The count is at offset 12 and the blocks start at 16. A block needs 400 bytes, 16 of header
    // and 96 characters of 4 bytes, but the second has only 100 left.
    Bytes font_bank(12, 0);
    put32(font_bank, 2);
    put32(font_bank, 400);
    font_bank.resize(16 + 400 + 100);
    Bytes many_fonts(12, 0);
    put32(many_fonts, 7);
    many_fonts.resize(16 + 7 * 400);
    for (int f = 0; f < 7; f++) {
        many_fonts[16 + f * 400] = 400 & 0xFF;
        many_fonts[17 + f * 400] = 400 >> 8;
    }
    Bytes huge_block(12, 0);
    put32(huge_block, 2);
    // Added to its offset of 16 in signed 32-bit arithmetic, this size would wrap to a negative
    // end and seem to fit.
    put32(huge_block, 0x7FFFFFFF);
    huge_block.resize(16 + 400);
    Bytes cluts;
    put32(cluts, 1);
    // The second and third values are column and row; an entry starting with 4 has 32 bytes of
    // data, one starting with 0 has 512. From column 250 the 32 bytes run past column 255, which
    // is accepted.
    for (int v : {4, 250, 3, 0})
        put16(cluts, v);
    cluts.resize(cluts.size() + 32);
    Bytes clut_beyond;
    put32(clut_beyond, 1);
    // 512 bytes need two rows of 256, so starting at row 8191 they reach row 8192, outside the
    // texture space.
    for (int v : {0, 0, 8191, 0})
        put16(clut_beyond, v);
    clut_beyond.resize(clut_beyond.size() + 512);
    Bytes clut_short;
    put32(clut_short, 2);
    // The first entry's 32 bytes are complete; the second needs 512 and finds 100.
    for (int v : {4, 0, 0, 0, 0, 0, 1, 0})
        put16(clut_short, v);
    clut_short.resize(clut_short.size() + 32 + 100);
    Bytes clut_count;
    put32(clut_count, 1000);
    Damaged cases[] = {
        {"header count past the file",
         [] {
             Bytes b;
             put32(b, 100);
             b.resize(200);
             return b;
         }(),
         FILE_TYPE_TEXTURE1, "Load_Texture1:", "X: texture headers run past the file"},
        {"negative count",
         [] {
             // As a signed count this is -1, which a plain upper-limit check would let through.
             Bytes b;
             put32(b, 0xFFFFFFFF);
             return b;
         }(),
         FILE_TYPE_TEXTURE1, "Load_Texture1:", "X: texture headers run past the file"},
        {"data past the file",
         [] {
             Bytes b = texture_file({{16, 16, 0, 0}}, 1, 1);
             b.resize(b.size() - 1);
             return b;
         }(),
         FILE_TYPE_TEXTURE1, "Load_Textures:", "X: texture data runs past the file"},
        {"more data than headers",
         [] {
             Bytes b = texture_file({{2, 2, 0, 0}}, 1, 1);
             Bytes more = pixel_data(2, 2, 1);
             b.insert(b.end(), more.begin(), more.end());
             return b;
         }(),
         FILE_TYPE_TEXTURE1, "Load_Textures:", "X: more textures than texture headers"},
        {"texture beyond the last row", texture_file({{4, 4, 0, 8190}}, 1, 1), FILE_TYPE_TEXTURE1,
         "Load_Textures:", "X: texture rectangle outside the texture space"},
        {"texture at a negative column", texture_file({{4, 4, -2, 0}}, 1, 1), FILE_TYPE_TEXTURE1,
         "Load_Textures:", "X: texture rectangle outside the texture space"},
        {"texture with a negative width",
         [] {
             Bytes b = texture_file({{-4, 4, 0, 0}}, 0, 1);
             // Room for the 4-byte word and 16 pixels, so that the refusal comes from the
             // rectangle and not from missing data.
             b.resize(b.size() + 20);
             return b;
         }(),
         FILE_TYPE_TEXTURE1, "Load_Textures:", "X: texture rectangle outside the texture space"},
        {"a second file without a first", pixel_data(2, 2, 1), FILE_TYPE_TEXTURE2,
         "Load_Textures:", "X: more textures than texture headers"},
        {"font block past the file", font_bank, FILE_TYPE_FONT_BANK,
         "Load_Font_Bank:", "X: font block runs past the file"},
        {"font block size past the file", huge_block, FILE_TYPE_FONT_BANK,
         "Load_Font_Bank:", "X: font block runs past the file"},
        {"more fonts than tables", many_fonts, FILE_TYPE_FONT_BANK,
         "Load_Font_Bank:", "X: more fonts than font tables"},
        {"font bank without its count", Bytes(12, 0), FILE_TYPE_FONT_BANK,
         "Load_Font_Bank:", "X: font bank shorter than its count"},
        {"CLUT beyond the last row", clut_beyond, FILE_TYPE_CLUTS,
         "Load_Cluts:", "X: CLUT rectangle outside the texture space"},
        {"CLUT data past the file", clut_short, FILE_TYPE_CLUTS,
         "Load_Cluts:", "X: CLUT data runs past the file"},
        {"CLUT entries past the file", clut_count, FILE_TYPE_CLUTS,
         "Load_Cluts:", "X: CLUT entries run past the file"},
    };
    for (Damaged& c : cases) {
        // Each case needs the fixture's fresh state, because the entry queued for the case before
        // may still be in the list after its load was refused.
        SetUp();
        open({{"X", c.data}});
        FileInfo info = {};
        Add_Buffer_Load("X", &info, c.type);
        SCOPED_TRACE(c.what);
        EXPECT_FATAL(Buffer_Load(buffer, nullptr), c.caption, c.message);
    }
    // The valid CLUT file above lands where it says.
    SetUp();
    // Marks the first of the 32 data bytes, which must land at the entry's own column and row.
    cluts[cluts.size() - 32] = 0x5C;
    open({{"C", cluts}});
    FileInfo info = {};
    Add_Buffer_Load("C", &info, FILE_TYPE_CLUTS);
    Buffer_Load(buffer, nullptr);
    EXPECT_EQ(_texturespace[3 * 256 + 250], 0x5C);
}

TEST_F(Archive, FontBankFillsTheFontTables) {
    Bytes bank(12, 0xEE);
    put32(bank, 2);
    for (int f = 0; f < 2; f++) {
        // The first block is 20 bytes longer than its 400 bytes of content. The second font is
        // found only if the loader steps by the stored size.
        put32(bank, f == 0 ? 420 : 400);
        bank.resize(bank.size() + 12, 0xEE);
        for (int c = 0; c < 96; c++)
            for (int k = 0; k < 4; k++)
                bank.push_back((u8)(f * 100 + c + k));
        if (f == 0) bank.resize(bank.size() + 20, 0xEE);
    }
    open({{"LEV0\\FONT.BNK", bank}, {"NEXT", bytes(10, 4)}});
    FileInfo info = {}, next = {};
    Add_Buffer_Load("LEV0\\FONT.BNK", &info, FILE_TYPE_FONT_BANK);
    Add_Buffer_Load("NEXT", &next, FILE_TYPE_RAW);
    Buffer_Load(buffer, nullptr);
    EXPECT_EQ(next.ptr, buffer) << "the font bank keeps nothing";
    EXPECT_EQ(font_tables[0][0].x, 0);
    EXPECT_EQ(font_tables[0][95].height, 95 + 3);
    // Font 1, character 1, first field: 100 + 1 + 0. Stepping by a fixed 400 bytes would have read
    // padding here.
    EXPECT_EQ(font_tables[1][1].x, 101);
    EXPECT_EQ(font_tables[2][0].width, 0) << "only the bank's fonts are written";
}

} // namespace
