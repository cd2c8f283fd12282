// The file manager page on the generated front end with scripted keys: the block grid and its
// edges, the name entry, the errors and the questions, and the back key at each level.
#include "engine/graphics/sprite.h"
#include "engine/libs/gfx.h"
#include "engine/system/debug.h"
#include "tests/game/card/card_pad.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace card_pad;

struct Card_Page : Menu {
    Pad pad;
    void SetUp() override {
        Menu::SetUp();
        clear_card();
    }
    void TearDown() override {
        clear_card();
        Menu::TearDown();
    }
    i32 run(i32 mode) {
        pad.install();
        return LoadSave(mode, card_buffer);
    }
};

TEST_F(Card_Page, TheGridsEdgesStopTheHighlightAndBackLeavesEachLevel) {
    put_file(0, "FIRST", SAVE_TAG_CONFIG, 1);
    // Into the block choice, then moves against every edge; the note before each key is the
    // block that the keys before it reached.
    pad.keys = {VK_CROSS, VK_LEFT, VK_UP, VK_RIGHT, VK_RIGHT, VK_UP};
    repeat(pad.keys, VK_DOWN, 5);
    pad.keys.insert(pad.keys.end(),
                    {VK_RIGHT, VK_LEFT, VK_LEFT, VK_DOWN, VK_TRIANGLE, VK_TRIANGLE});
    std::vector<i32> seen;
    std::vector<std::string> labels;
    pad.before_key = [&](size_t) {
        seen.push_back(card_data.highlighted_slot);
        labels.push_back(text_of(card_texts[CARD_TEXT_LABEL].text));
    };
    i32 ring_x_after_back = 0;
    pad.every_flip = [&] {
        if (pad.next == pad.keys.size()) ring_x_after_back = card_sprites[CARD_RING].x;
    };
    EXPECT_EQ(run(CARD_PAGE_LOAD), 0);
    const std::vector<i32> expected = {-1, 0, 0, 0, 1, 2, 2, 5, 8, 11, 14, 14, 14, 13, 12, 12, -1};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(labels[1], "%R%JL%T/File: KX2 - FIRST");
    EXPECT_EQ(labels[4], "%R%JL%T/File: EMPTY");
    // Triangle in the block choice went back to the columns, with the ring; on the columns it
    // left the page, turning the slab away.
    EXPECT_EQ(ring_x_after_back, 214);
    EXPECT_EQ(text_of(card_texts[CARD_TEXT_ACTION].text), "%R%JL%T/Load File");
    EXPECT_EQ(slab_angles.vx, 1024);
    EXPECT_EQ(pad.next, pad.keys.size());
}

// The packets of the grid's last frame in this buffer, with their slots.
TEST_F(Card_Page, BlocksAreDrawnAtTheirPlacesWithIconsOnFilesOnly) {
    put_file(0, "ONE", SAVE_TAG_CONFIG, 1);
    put_file(3, "TWO", SAVE_TAG_REPLAY, 2); // listed second, though it is block 3
    Setup_Card_Icon();
    Init_Card_Prims();
    card_data.highlighted_slot = 1;
    card_flash_counter = 300;
    const Sprite_Info* helmet = Search_For_Sprite("HELMET");
    ASSERT_NE(helmet, nullptr);

    for (i32 without_helmet = 0; without_helmet < 2; without_helmet++) {
        SCOPED_TRACE(without_helmet);
        Sprite_Info kept = *helmet;
        if (without_helmet) {
            std::strcpy(((Sprite_Info*)helmet)->name, "NOHELMET");
            Setup_Card_Icon();
        }
        Debug_Stub();
        Double_Buffer();
        Draw_Card_Blocks();
        std::vector<Linked> links = linked_packets();
        *(Sprite_Info*)helmet = kept;
        i32 backs = 0, icons = 0;
        for (const Linked& l : links) {
            if (l.slot == 5) {
                PrimF4* b = (PrimF4*)l.packet;
                i32 i = (i32)(b - card_block_backs[buffer_num]);
                ASSERT_TRUE(i >= 0 && i < CARD_BLOCKS);
                backs++;
                EXPECT_EQ(b->code, PRIM_F4);
                EXPECT_EQ(b->x0, S * (132 + 20 * (i % 3)));
                EXPECT_EQ(b->y0, S * (62 + 20 * (i / 3)));
                EXPECT_EQ(b->x3 - b->x0, 16 * S);
                EXPECT_EQ(b->y3 - b->y0, 16 * S);
                EXPECT_EQ(b->r0, rgb_lookup[i == 1 ? 0x800 : 0x2CD]);
            } else if (l.slot == 4) {
                PrimFT4* q = (PrimFT4*)l.packet;
                i32 i = (i32)(q - card_block_icons[buffer_num]);
                ASSERT_TRUE(i == 0 || i == 1) << i;
                icons++;
                EXPECT_EQ(q->code, PRIM_FT4);
                EXPECT_EQ(q->u0, helmet->tx);
                EXPECT_EQ(q->v0, helmet->ty & 255);
                EXPECT_EQ(q->u3, (u8)(helmet->tx + 16));
                EXPECT_EQ(q->tpage, helmet->ty / 256);
                EXPECT_EQ(q->clut, helmet->cy);
                // The highlighted block flashes: the counter (300, then 320) mod 255.
                EXPECT_EQ(q->r0, i == 1 ? (u8)((300 + 20 * without_helmet) % 255) : 128);
            }
        }
        EXPECT_EQ(backs, CARD_BLOCKS);
        EXPECT_EQ(icons, without_helmet ? 0 : 2);
    }
    EXPECT_EQ(card_flash_counter, 340u);
    // The counter is unsigned: it wraps instead of overflowing.
    card_flash_counter = 0xFFFFFFF0u;
    Draw_Card_Blocks();
    EXPECT_EQ(card_flash_counter, 4u);
}

TEST_F(Card_Page, TheNameTakesEightCapitalsAndRowTwoPicksTheTickFromColumnSeven) {
    pad.keys = {VK_CROSS, VK_CROSS, // save on block 0, an empty block: the name entry
                                    // Backspace on the empty name does nothing.
                VK_DOWN, VK_DOWN, VK_CROSS, VK_UP, VK_UP,
                // D, then Q eight times: the ninth letter is refused.
                VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_CROSS, VK_DOWN};
    repeat(pad.keys, VK_CROSS, 8);
    pad.keys.insert(pad.keys.end(),
                    {// Down from column 3 selects backspace: one letter goes.
                     VK_DOWN, VK_CROSS,
                     // Column 6 gives backspace, column 7 the tick, which accepts.
                     VK_UP, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_UP, VK_RIGHT, VK_DOWN,
                     VK_CROSS, VK_TRIANGLE});
    std::vector<std::string> names;
    std::vector<i32> icons;
    pad.before_key = [&](size_t) {
        names.push_back(text_of(card_texts[CARD_TEXT_DIALOG1].text));
        icons.push_back(card_name_row == 2 ? card_name_icon : -1);
    };
    EXPECT_EQ(run(CARD_PAGE_SAVE_REPLAY), 0);
    ASSERT_EQ(names.size(), pad.keys.size());
    EXPECT_EQ(names[5], "%R%JC%T/");   // after backspace on nothing
    EXPECT_EQ(icons[4], 0);            // row 2 from column 0: backspace
    EXPECT_EQ(names[11], "%R%JC%T/D"); // 'A' + 3
    EXPECT_EQ(names[19], "%R%JC%T/DQQQQQQQ");
    EXPECT_EQ(names[20], "%R%JC%T/DQQQQQQQ"); // the ninth refused
    EXPECT_EQ(icons[21], 0);                  // from column 3
    EXPECT_EQ(names[22], "%R%JC%T/DQQQQQQ");
    EXPECT_EQ(icons[27], 0); // from column 6
    EXPECT_EQ(icons[30], 1); // from column 7
    // Both lines empty again, line 1 back in its place; the file saved under the name.
    EXPECT_EQ(dialog_now(), "|");
    EXPECT_EQ(card_texts[CARD_TEXT_DIALOG1].y, -13);
    EXPECT_TRUE(pad.saw("%R%JC%T/Saving|%R%JC%T/Please Wait.."));
    std::vector<u8> disk = card_on_disk();
    EXPECT_STREQ(disk_entry(disk, 0).filename, "DQQQQQQ");
    EXPECT_EQ(std::memcmp(disk_block(disk, 0), card_buffer, CARD_BLOCK_SIZE), 0);
}

TEST_F(Card_Page, AnEmptyBlockIsNotAFileToLoadAndDeleteAsksFirst) {
    put_file(0, "KEEP", SAVE_TAG_CONFIG, 1);
    pad.keys = {// Load from block 1: error 7, closed with cross.
                VK_CROSS, VK_RIGHT, VK_CROSS, VK_CROSS,
                // Delete block 0: triangle answers no; then yes (left, cross).
                VK_RIGHT, VK_CROSS, VK_CROSS, VK_TRIANGLE, VK_CROSS, VK_CROSS, VK_LEFT, VK_CROSS,
                VK_TRIANGLE};
    std::vector<i32> in_use;
    pad.before_key = [&](size_t) { in_use.push_back(memory_card_file.dir[0].in_use); };
    EXPECT_EQ(run(CARD_PAGE_LOAD), 0);
    EXPECT_EQ(pad.next, pad.keys.size());
    const std::vector<std::string> expected = {"%R%JL%T/ERROR|%R%JC%T/Not a KX2 file",
                                               "%R%JL%T/Delete File?|", "%R%JL%T/Delete File?|"};
    EXPECT_EQ(pad.dialogs, expected);
    EXPECT_EQ(in_use[8], 1); // after the no
    EXPECT_EQ(memory_card_file.dir[0].in_use, 0);
    EXPECT_EQ(disk_entry(card_on_disk(), 0).in_use, 0);
    EXPECT_EQ(card_data.slots[0].filetype, 0);
}

// Files "AAA" and "BBB" in blocks 1 and 2, block 0 freed: listed at 0 and 1.
TEST_F(Card_Page, AfterATakenNameTheOverwriteStartsFromTheOldNameAndANewFileFromTheTyped) {
    put_file(1, "AAA", SAVE_TAG_CONFIG, 1);
    put_file(2, "BBB", SAVE_TAG_CONFIG, 2);
    std::memset(card_buffer, 0x77, sizeof card_buffer);
    const std::vector<u32> tick = {VK_DOWN, VK_DOWN, VK_RIGHT, VK_CROSS};
    pad.keys = {VK_CROSS, VK_RIGHT, VK_CROSS, VK_LEFT,  VK_CROSS, // overwrite BBB: yes
                VK_DOWN,  VK_DOWN,  VK_CROSS, VK_CROSS, VK_CROSS,
                VK_UP,    VK_UP,    VK_CROSS, VK_CROSS, VK_CROSS}; // "AAA"
    pad.keys.insert(pad.keys.end(), tick.begin(), tick.end());
    pad.keys.push_back(VK_CROSS); // "File already exists" closed
    // The name starts again as "BBB"; keeping it is no clash with the file itself.
    pad.keys.insert(pad.keys.end(), tick.begin(), tick.end());
    // A new file on block 2, empty: "AAA" is taken, and the next attempt keeps it.
    pad.keys.insert(pad.keys.end(),
                    {VK_CROSS, VK_RIGHT, VK_RIGHT, VK_CROSS, VK_CROSS, VK_CROSS, VK_CROSS});
    pad.keys.insert(pad.keys.end(), tick.begin(), tick.end());
    pad.keys.insert(pad.keys.end(), {VK_CROSS, VK_RIGHT, VK_CROSS});
    pad.keys.insert(pad.keys.end(), tick.begin(), tick.end());
    pad.keys.push_back(VK_TRIANGLE);
    EXPECT_EQ(run(CARD_PAGE_SAVE_GAME), 0);
    EXPECT_EQ(pad.next, pad.keys.size());

    const std::string taken = "%R%JL%T/ERROR|%R%JC%T/File already exists";
    const std::vector<std::string> expected = {
        "%R%JL%T/Overwrite File?|",
        "%R%JC%T/BBB|",
        "%R%JC%T/BB|",
        "%R%JC%T/B|",
        "%R%JC%T/|",
        "%R%JC%T/A|",
        "%R%JC%T/AA|",
        "%R%JC%T/AAA|",
        taken,
        "%R%JC%T/BBB|",
        "%R%JC%T/Saving|%R%JC%T/Please Wait..",
        "%R%JC%T/|",
        "%R%JC%T/A|",
        "%R%JC%T/AA|",
        "%R%JC%T/AAA|",
        taken,
        "%R%JC%T/AAA|",
        "%R%JC%T/AAAB|",
        "%R%JC%T/Saving|%R%JC%T/Please Wait..",
    };
    EXPECT_EQ(pad.dialogs, expected);
    std::vector<u8> disk = card_on_disk();
    // BBB was replaced in its own block; the new file took the first free block.
    EXPECT_STREQ(disk_entry(disk, 2).filename, "BBB");
    EXPECT_EQ(disk_block(disk, 2)[5], 0x77);
    EXPECT_STREQ(disk_entry(disk, 1).filename, "AAA");
    EXPECT_EQ(disk_block(disk, 1)[5], 1);
    EXPECT_STREQ(disk_entry(disk, 0).filename, "AAAB");
    EXPECT_EQ(disk_entry(disk, 0).in_use, 1);
    EXPECT_EQ(disk_entry(disk, 3).in_use, 0);
}

// A file saved with an empty name loads its own block, not a freed or unused one.
TEST_F(Card_Page, AFileWithAnEmptyNameLoadsItsOwnBlock) {
    put_file(0, "GONE", SAVE_TAG_REPLAY, 3);
    memory_card_file.dir[0] = {}; // freed: in_use 0 and an empty name, its data left
    put_file(1, "", 0x4242, 4);   // a tag of no record: read, then refused
    card_data.highlighted_slot = -1;
    pad.keys = {VK_CROSS, VK_CROSS, VK_CROSS, VK_TRIANGLE};
    EXPECT_EQ(run(CARD_PAGE_LOAD), 0);
    EXPECT_EQ(pad.next, pad.keys.size());
    const std::vector<std::string> expected = {"%R%JC%T/Loading|%R%JC%T/Please Wait..",
                                               "%R%JL%T/ERROR|%R%JC%T/Cannot load"};
    EXPECT_EQ(pad.dialogs, expected);
    EXPECT_EQ(tag_of(card_buffer), 0x4242);
    EXPECT_EQ(card_buffer[5], 4);
}

// Start-up found the card impossible to write: the page says so as it opens, until a key (or
// for a while), loading still works, and a save says it cannot.
TEST_F(Card_Page, WhileSavingIsOffThePageSaysWhyAndASaveCannotSave) {
    put_file(0, "KEEP", SAVE_TAG_CONFIG, 1);
    const std::vector<u8> before = card_on_disk();
    std::filesystem::rename("SaveGames", "Kept");
    std::filesystem::create_directory("SaveGames");
    InitCardSystem();
    ASSERT_EQ(Card_Saving_On(), 0);
    const std::string notice = "%R%JC%T/Saving is off|%R%JC%T/Card is a folder";
    // Untouched, the notice goes by itself.
    i32 shown = 0;
    bool left = false;
    pad.every_flip = [&] {
        if (dialog_now() == notice) {
            shown++;
        } else if (shown && !left) {
            left = true;
            key(VK_TRIANGLE, 1);
            pad.release = VK_TRIANGLE;
        }
    };
    EXPECT_EQ(run(CARD_PAGE_LOAD), 0);
    EXPECT_EQ(pad.dialogs, std::vector<std::string>{notice});
    EXPECT_EQ(shown, CARD_NOTICE_FRAMES);

    // A key closes it; the save of an empty block's name "A" cannot be written.
    pad = Pad{};
    pad.keys = {VK_CROSS, VK_CROSS, VK_CROSS, VK_CROSS, VK_DOWN,
                VK_DOWN,  VK_RIGHT, VK_CROSS, VK_CROSS, VK_TRIANGLE};
    EXPECT_EQ(run(CARD_PAGE_SAVE_CONFIG), 0);
    EXPECT_EQ(pad.next, pad.keys.size());
    const std::vector<std::string> expected = {notice, "%R%JC%T/|", "%R%JC%T/A|",
                                               "%R%JC%T/Saving|%R%JC%T/Please Wait..",
                                               "%R%JL%T/ERROR|%R%JC%T/Cannot save"};
    EXPECT_EQ(pad.dialogs, expected);
    std::filesystem::remove("SaveGames");
    std::filesystem::rename("Kept", "SaveGames");
    EXPECT_EQ(card_on_disk(), before);
}

} // namespace
