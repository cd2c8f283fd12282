/*
 * Checks how a level is set up for a race, from the files of an archive to the global state the
 * race reads. The fixture's tests take generated level files, in places changed or added to, write
 * them into a scratch archive and run Init_Game or Load_Graphics on it. The Modify_TDF tests need
 * no archive and put a small level data file straight into the level buffer. The load queue, the
 * current level and the table of initialisers are globals, so the fixture and the tests reset what
 * they rely on.
 */
#include "engine/graphics/3ddraw.h"
#include "engine/graphics/draw.h"
#include "engine/graphics/object.h"
#include "engine/libs/gfx.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "game/initcode/init.h"
#include "game/racetype.h"
#include "tests/game/race_driver.h"
#include "tests/support/fatal.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/level_data.h"
#include "tools/mkdata/manifest.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/sound_bank.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// The generated files of one level, to build damaged variants from.
std::vector<Archive_File> level_files(int level) {
    // Generating the levels is done on the first call only. Callers get copies, so damaging one
    // set leaves the next call's files as generated.
    static std::vector<Archive_File> all;
    if (all.empty()) {
        Manifest m;
        EXPECT_EQ(Race_Levels(&all, &m), "");
    }
    char dir[8];
    std::snprintf(dir, sizeof dir, "LEV%X\\", level);
    std::vector<Archive_File> files;
    for (const Archive_File& f : all)
        if (f.name.rfind(dir, 0) == 0) files.push_back(f);
    return files;
}

// The pointer leads into the vector, so it must not be used after a push_back, which may move the
// elements. It is null when the name is absent.
Archive_File* find(std::vector<Archive_File>& files, const std::string& name) {
    for (Archive_File& f : files)
        if (f.name == name) return &f;
    return nullptr;
}

// The game started on an archive of the given files.
struct Level : ::testing::Test {
    std::string archive;
    // The list is taken by value because the sound bank is added to it. A failing ASSERT in here
    // returns from start only, not from the test that called it.
    void start(std::vector<Archive_File> files) {
        char name[] = "/tmp/arena_level_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        archive = std::string(name) + "/DIRINFO";
        // The start-up loads the game's sound bank.
        files.push_back({"VAGS\\BANK1.SBK", Mkdata_Sound_Bank()});
        ASSERT_EQ(Archive_Write(archive, files), "");
        Race_Driver_Start(archive);
        // An empty queue and a sector total of zero, so that nothing left by an earlier start
        // counts as waiting to be loaded. Level 5 is the default; tests of other levels set
        // current_level afterwards.
        start_file = prev_file = nullptr;
        total_sectors = 0;
        current_level = 5;
    }
    void TearDown() override {
        Race_Driver_Stop();
        if (!archive.empty()) std::remove(archive.c_str());
        start_file = prev_file = nullptr;
        total_sectors = 0;
    }
};

// Calls of the race initialisers, recorded by index.
std::vector<int> calls;
void (*originals[RACE_INITIALISERS])();
// The table holds functions without arguments, so the index has to be a template parameter: each
// entry gets a function of its own that notes its index and then runs the real initialiser.
template <int I> void record() {
    calls.push_back(I);
    originals[I]();
}
// Expands to one step per entry, and each step saves the pointer before replacing it: for entry 3,
// originals[3] takes the real function and the table then gets record<3>. Installing twice would
// save the recorders as originals, and they would call themselves without end.
template <int... I> void install(std::integer_sequence<int, I...>) {
    ((originals[I] = race_initialisers[I].run, race_initialisers[I].run = record<I>), ...);
}

TEST_F(Level, InitGameRunsTheRaceInitialisersInOrder) {
    start(level_files(5));
    install(std::make_integer_sequence<int, RACE_INITIALISERS>());
    calls.clear();
    Init_Game();
    // The table is shared by every test in the program, so the real functions go back before
    // anything is compared.
    for (int i = 0; i < RACE_INITIALISERS; i++)
        race_initialisers[i].run = originals[i];
    std::vector<std::string> names;
    for (int i : calls)
        names.push_back(race_initialisers[i].name);
    // Written out by name instead of taken from the table, so moving an entry in the table fails
    // the test just as a changed calling order does.
    const std::vector<std::string> expected = {"Init_Race_Positions",
                                               "Init_Level_Data",
                                               "Init_Graphics",
                                               "Init_Overlays",
                                               "Init_Track_Follow_Data",
                                               "Init_Track_Strip_Numbers",
                                               "Init_Sky",
                                               "InitialiseParticleSystem",
                                               "Init_Cars",
                                               "Init_Scene",
                                               "Init_Scene_Objects",
                                               "Init_Camera",
                                               "Init_Debris",
                                               "InitialiseDenting",
                                               "InitialiseSound",
                                               "Init_Damage_Indicator",
                                               "Init_End_Race",
                                               "Init_Replay",
                                               "Init_LensFlare",
                                               "Init_Flying_Objects",
                                               "Init_Pits",
                                               "Init_Flag"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(level_data, (Level_Data_Header*)fi_levdat.ptr);
}

// Levels 8 and 11 are the bowls here. Their table is 12800 entries against 8704, and their mask
// lacks the bit 0x00400000 that the mask of levels 5 and 7 has. All four levels share one archive,
// so Init_Game runs repeatedly in one session and has to replace the values of the level before.
TEST_F(Level, BowlsGetTheLargerOrderingTableAndKeepFarFaces) {
    std::vector<Archive_File> files;
    for (i32 l : {5, 7, 8, 11})
        for (const Archive_File& f : level_files(l))
            files.push_back(f);
    start(files);
    const struct {
        i32 level, ot, mask;
    } cases[] = {{5, 8704, 0x01C66000},
                 {7, 8704, 0x01C66000},
                 {8, 12800, 0x01866000},
                 {11, 12800, 0x01866000}};
    for (const auto& c : cases) {
        current_level = c.level;
        Init_Game();
        EXPECT_EQ(otsize, c.ot) << c.level;
        EXPECT_EQ(global_mask, c.mask) << c.level;
        EXPECT_EQ(screen_centre_x, 160 * SCREEN_SCALE);
        EXPECT_EQ(screen_centre_y, 120 * SCREEN_SCALE);
        // The definitions start 4 bytes into their slot, behind the 32-bit count.
        EXPECT_EQ(gtexture_def, (Texture_Def*)(Level_Slot(SLOT_TEXTURE_DEFS) + 4));
    }
}

// Goes through slots 5 to 22 of all eleven levels. A shape is checked together with the texture
// definitions of its own level, which is why the table is looked up again after each Init_Game.
TEST_F(Level, GeneratedRaceLevelsHoldValidModels) {
    std::vector<Archive_File> files;
    for (i32 l = 1; l <= 11; l++)
        for (const Archive_File& f : level_files(l))
            files.push_back(f);
    start(files);
    for (i32 l = 1; l <= 11; l++) {
        current_level = l;
        Init_Game();
        const Texture_Def* table = (const Texture_Def*)(Level_Slot(SLOT_TEXTURE_DEFS) + 4);
        for (i32 slot = 5; slot <= 22; slot++)
            EXPECT_TRUE(Shape_Valid((const Shape*)Level_Slot(slot), table)) << l << " " << slot;
    }
}

// The names the queue holds, in order.
std::vector<std::string> queued() {
    std::vector<std::string> names;
    // Follows the next links from start_file, so the result is in queue order. An empty queue
    // gives an empty list.
    for (LoadNode* n = start_file; n; n = n->next)
        names.push_back(n->entry->filename);
    return names;
}

TEST_F(Level, TextureFilesAreQueuedUpToTheFirstGap) {
    std::vector<Archive_File> files = level_files(5);
    // A copy of the data, not a reference: the push_back calls below may move the vector's
    // elements.
    Bytes tx = find(files, "LEV5\\LEVEL.TX0")->data;
    files.push_back({"LEV5\\LEVEL.TX1", tx});
    // There is no LEVEL.TX2, so the search has to stop after LEVEL.TX1 and this file must stay out
    // of the queue.
    files.push_back({"LEV5\\LEVEL.TX3", tx});
    // With LEVEL.TX0 below, level 6 has seventeen files without a gap, one more than may be
    // queued, so LEVEL.TX16 is left out. The number is decimal: the eleventh file is LEVEL.TX10.
    for (int n = 1; n <= 16; n++)
        files.push_back({"LEV6\\LEVEL.TX" + std::to_string(n), tx});
    files.push_back({"LEV6\\LEVEL.TX0", tx});
    files.push_back({"LEV7\\LEVEL.TX0", tx});
    start(files);
    const struct {
        i32 level;
        std::vector<std::string> names;
    } cases[] = {
        {5, {"LEV5\\LEVEL.TX0", "LEV5\\LEVEL.TX1"}},
        {7, {"LEV7\\LEVEL.TX0"}},
        {6, {}},
    };
    for (const auto& c : cases) {
        // Each case begins with a fresh heap and an empty queue; otherwise the names of the case
        // before would still be in the list.
        TRX_InitHeap(heap_buffer, HEAP_BUFFER_SIZE);
        start_file = prev_file = nullptr;
        current_level = c.level;
        Load_Graphics();
        std::vector<std::string> expected = c.names;
        if (c.level == 6) // sixteen files at the most: LEVEL.TX0 to LEVEL.TX15
            for (int n = 0; n < 16; n++)
                expected.push_back("LEV6\\LEVEL.TX" + std::to_string(n));
        EXPECT_EQ(queued(), expected) << c.level;
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(start_file->ptr, &fi_texture[0]);
        EXPECT_EQ(fi_texture[0].type, (u32)FILE_TYPE_TEXTURE1);
        // Level 7 queues a single file, so it has no second entry to check.
        if (expected.size() > 1) {
            EXPECT_EQ(fi_texture[1].type, (u32)FILE_TYPE_TEXTURE2);
        }
    }
    start_file = prev_file = nullptr;
}

// A CLT of 1000 bytes fills offsets 0 to 999. The 600 bytes of the ECL then belong at 1000 to
// 1599, directly behind the data and over the zeros that pad the CLT's last sector. Loading the
// two in the opposite order would let that padding wipe the start of the ECL.
TEST_F(Level, ExtraCLUTsGoRightBehindTheCLTData) {
    std::vector<Archive_File> files = level_files(5);
    Bytes clt(1000, 0x11), ecl(600, 0x22);
    find(files, "LEV5\\LEVEL.CLT")->data = clt;
    start(files);
    // The fill value occurs in neither file, so a byte that was never written differs from the
    // zero padding.
    std::memset(_clutspace, 0x77, 4096);
    Init_Game();
    EXPECT_EQ(_clutspace[999], 0x11);
    EXPECT_EQ(_clutspace[1000], 0x00); // the rest of the CLT file's last sector
    Race_Driver_Stop();

    files.push_back({"LEV5\\LEVEL.ECL", ecl});
    start(files);
    std::memset(_clutspace, 0x77, 4096);
    Init_Game();
    EXPECT_EQ(_clutspace[999], 0x11);
    EXPECT_EQ(_clutspace[1000], 0x22);
    EXPECT_EQ(_clutspace[1599], 0x22);
}

// A level data file of texture definitions only, loaded as the queue would have.
void load_definitions(const std::vector<Texture_Def_Desc>& defs, std::vector<i16> tpages = {}) {
    // The other slots stay empty; only the texture definitions have content.
    std::vector<Bytes> slots(MK_LEVEL_SLOTS);
    slots[MK_SLOT_TEXTURE_DEFS] = Texture_Defs_File(defs);
    Bytes dat = Level_Data_File(slots);
    std::memcpy(level_data_buffer, dat.data(), dat.size());
    // Init_Level_Data works from this record, so pointer and length must be set before it is
    // called.
    fi_levdat.ptr = level_data_buffer;
    fi_levdat.length = (u32)dat.size();
    Init_Level_Data();
    Texture_Def* t = (Texture_Def*)(Level_Slot(SLOT_TEXTURE_DEFS) + 4);
    // Replaces the page words after loading, so a test can choose their exact bits. Definitions
    // beyond the end of tpages keep the word the builder gave them.
    for (size_t i = 0; i < tpages.size(); i++)
        t[i].tpage = tpages[i];
}

// One byte per texel and 256 texels per row: texel(3, 12, 25) is byte 25 * 256 + 12 = 6412 of page
// 3. Returns a reference, so it can be assigned to.
u8& texel(int page, int u, int v) {
    return _texturespace[page * TEXTURE_PAGE_SIZE + v * 256 + u];
}

Texture_Def_Desc box(int page, int u0, int u1, int v0, int v1) {
    Texture_Def_Desc d;
    d.page = page;
    // The corners run down the left side and then down the right: (u0, v0), (u0, v1), (u1, v0),
    // (u1, v1).
    const int us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v0, v1};
    for (int i = 0; i < 4; i++) {
        d.u[i] = us[i];
        d.v[i] = vs[i];
    }
    return d;
}

// A marked definition gets 0x8000 and, in bits 8 to 11, the high nibble of the first keyed texel
// in the last keyed column. The first box has keyed columns 12 and 14; in column 14 row 22 comes
// before row 27, so 0x70 counts and the word becomes 0x8743. The fourth box covers column 12
// alone, where 0x50 gives 0x8503.
TEST(Modify_TDF, MarksKeyedTexturesWithTheNibbleOfTheLastKeyedColumn) {
    // The keyed texels set below all have a low nibble of zero. The fill of 0x11 does not, so the
    // rest of each page counts as unkeyed.
    std::memset(_texturespace, 0x11, TEXTURE_PAGES * TEXTURE_PAGE_SIZE);
    // Page 3: keyed texels in columns 12 and 14 of the box u 10..16, v 20..30.
    texel(3, 12, 25) = 0x50;
    texel(3, 14, 22) = 0x70; // first keyed texel of its column
    texel(3, 14, 27) = 0x90;
    texel(3, 16, 21) = 0xA0; // column 16 is the box's excluded maximum
    texel(3, 11, 30) = 0xB0; // row 30 likewise
    // Page 4: a keyed texel only on the box's excluded edges.
    texel(4, 40, 5) = 0x30;
    texel(4, 33, 8) = 0x30;
    load_definitions({box(3, 10, 16, 20, 30), box(3, 12, 12, 20, 30), box(4, 32, 40, 0, 8),
                      box(3, 12, 13, 24, 26), box(5, 0, 255, 0, 255)},
                     {3 | 0x40, 3, 4, 3, 5});
    Modify_TDF();
    const Texture_Def* t = (const Texture_Def*)(Level_Slot(SLOT_TEXTURE_DEFS) + 4);
    EXPECT_EQ((u16)t[0].tpage, 0x8000 | 0x700 | 0x40 | 3); // blend bits kept
    EXPECT_EQ((u16)t[1].tpage, 3);                         // equal u values: an empty box
    EXPECT_EQ((u16)t[2].tpage, 4);
    EXPECT_EQ((u16)t[3].tpage, 0x8000 | 0x500 | 3);
    EXPECT_EQ((u16)t[4].tpage, 5); // no keyed texel at all
}

TEST(Modify_TDF, DoesNothingWithoutDefinitions) {
    load_definitions({});
    Modify_TDF();
    // A negative count goes over the real one at the start of the slot. The test passes when both
    // calls simply return.
    i32 count = -5;
    std::memcpy(Level_Slot(SLOT_TEXTURE_DEFS), &count, 4);
    Modify_TDF();
}

TEST_F(Level, DamagedLevelFilesAreFatalAndNameTheFile) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and reach
        // the files through their argument.
        void (*damage)(std::vector<Archive_File>&);
        const char* caption;
        const char* message;
    };
    // The caption tells which stage refuses the file. Palettes of 1000 and 1028 bytes load and
    // then fail the exact size check in Init_Graphics, while 4000 bytes are already too many for
    // the loader.
    const Case cases[] = {
        {"short palette",
         [](std::vector<Archive_File>& f) { find(f, "LEV5\\LEVEL.PAL")->data.resize(1000); },
         "Init_Graphics:", "LEV5\\LEVEL.PAL: a palette is 1024 bytes"},
        {"long palette",
         [](std::vector<Archive_File>& f) { find(f, "LEV5\\LEVEL.PAL")->data.resize(1028); },
         "Init_Graphics:", "LEV5\\LEVEL.PAL: a palette is 1024 bytes"},
        {"palette past its buffer",
         [](std::vector<Archive_File>& f) { find(f, "LEV5\\LEVEL.PAL")->data.resize(4000); },
         "File_Load:", "LEV5\\LEVEL.PAL: does not fit in its buffer"},
        {"CLT and ECL past the CLUT space",
         [](std::vector<Archive_File>& f) {
             // The CLT still loads, and the smaller ECL would fit in an empty space too. What is
             // left behind the CLT is less than 70000 bytes, so the error names the ECL.
             find(f, "LEV5\\LEVEL.CLT")->data.resize(200000);
             f.push_back({"LEV5\\LEVEL.ECL", Bytes(70000)});
         },
         "File_Load:", "LEV5\\LEVEL.ECL: does not fit in its buffer"},
        {"CLT filling the CLUT space, then an ECL",
         [](std::vector<Archive_File>& f) {
             // No room at all is left behind this CLT, and the error comes from Init_Graphics
             // instead of the loader.
             find(f, "LEV5\\LEVEL.CLT")->data.resize(CLUT_SPACE_SIZE);
             f.push_back({"LEV5\\LEVEL.ECL", Bytes(256)});
         },
         "Init_Graphics:", "LEV5\\LEVEL.ECL: CLUTs larger than the CLUT space"},
        {"level data and texture table past the level buffer",
         [](std::vector<Archive_File>& f) {
             // The file by itself is 4 bytes smaller than the buffer; it is the texture table
             // sharing the buffer that no longer fits.
             find(f, "LEV5\\LEVEL.DAT")->data.resize(LEVEL_DATA_BUFFER_SIZE - 4);
         },
         "Buffer_Load:", "LEV5\\LEVEL.DAT: does not fit in its buffer"},
        {"slot offset outside the file",
         [](std::vector<Archive_File>& f) {
             Bytes& d = find(f, "LEV5\\LEVEL.DAT")->data;
             // The file begins with one 32-bit offset per slot, so slot 7's is at byte 28. An
             // offset equal to the file size is the smallest one that lies outside.
             Patch_U32(d, 7 * 4, (uint32_t)d.size());
         },
         "Init_Level_Data:", "LEV5\\LEVEL.DAT: slot 7 points outside the file"},
        {"level data shorter than its header",
         [](std::vector<Archive_File>& f) { find(f, "LEV5\\LEVEL.DAT")->data.resize(100); },
         "Init_Level_Data:", "LEV5\\LEVEL.DAT: shorter than its header"},
        {"texture definitions past the file",
         [](std::vector<Archive_File>& f) {
             Bytes& d = find(f, "LEV5\\LEVEL.DAT")->data;
             // Slot 4's offset is left valid and only the count it leads to is made huge, so
             // Init_Level_Data accepts the file and Init_Graphics refuses it.
             Patch_U32(d, Get_U32(d, 4 * 4), 0x10000000);
         },
         "Init_Graphics:", "LEV5\\LEVEL.DAT: texture definitions run past the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Archive_File> files = level_files(5);
        c.damage(files);
        start(files);
        EXPECT_FATAL(Init_Game(), c.caption, c.message);
        // A fatal error leaves Init_Game half done, so the driver is stopped and started again for
        // each case. The path is cleared because the fixture calls TearDown once more after the
        // last one.
        TearDown();
        archive.clear();
    }
}

} // namespace
