/*
 * Drives the memory card code against a real card file and compares three views of it: the global
 * image memory_card_file, the bytes of SaveGames on disk, and what the calls report through
 * results, card_notice and standard error. The card state is global to the process and outlives a
 * test, so the fixture gives each test a new working folder and closes the card system around it.
 * A second InitCardSystem stands for a restart of the game. Work that needs lost privileges, a
 * possible hang or a kill runs in a child process, whose changes to the image stay in the child;
 * only its files, exit status and error text come back.
 */
#include "engine/cardsrc/card.h"
#include "tests/support/child.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<u8>;

// A file that cannot be opened gives an empty vector and no error, so a missing card shows up as a
// failed comparison with the whole image.
Bytes read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates what was there, and the stream closes on return, so an InitCardSystem that
// follows sees the complete new contents.
void write_file(const char* name, const Bytes& data) {
    std::ofstream out(name, std::ios::binary);
    out.write((const char*)data.data(), (std::streamsize)data.size());
}

// Returns a copy of the raw struct, so a result taken before a call still holds the old state
// afterwards and can show that a failed call changed nothing.
Bytes image_bytes() {
    const u8* p = (const u8*)&memory_card_file;
    return Bytes(p, p + sizeof memory_card_file);
}

// A block of save data that begins with a save tag.
struct Block {
    u8 data[CARD_BLOCK_SIZE];
    // The tag goes in low byte first and the rest keeps the fill, so any byte from index 2 on
    // tells which save was loaded: Block(0x2020, 8) is 0x20, 0x20, 8, 8 and so on.
    Block(u16 tag, u8 fill) {
        std::memset(data, fill, sizeof data);
        data[0] = (u8)tag;
        data[1] = (u8)(tag >> 8);
    }
};

// Each test runs in a folder of its own, since the card file lives in the working directory.
struct Card : ::testing::Test {
    std::string previous, folder;
    void SetUp() override {
        previous = fs::current_path();
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/card_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        fs::current_path(folder);
        // Drops the card state an earlier test in the same process may have left, so that the test
        // begins with nothing loaded.
        CloseCardSystem();
    }
    void TearDown() override {
        CloseCardSystem();
        // The process leaves the folder before it is removed. The chmod below matters when a test
        // ended with the folder read-only: its entries could not be deleted without write
        // permission.
        fs::current_path(previous);
        chmod(folder.c_str(), 0700);
        fs::remove_all(folder);
    }
    // Static, so that session and the captureless lambdas passed as plain function pointers can
    // call it. The tests expect 1 for a save that reached the file and 0 for one that did not.
    static i32 save(const char* name, const Block& b) {
        return SaveCardFile((char*)name, 0, (u8*)b.data);
    }
    static i32 erase(const char* name) { return DeleteFileMC((char*)name, 0); }
    // The file on disk is the memory image.
    static void expect_written() { EXPECT_EQ(read_file("SaveGames"), image_bytes()); }
};

TEST_F(Card, StartingWithoutAFileCreatesAnEmptyCard) {
    InitCardSystem();
    EXPECT_EQ(read_file("SaveGames"), Bytes(CARD_IMAGE_SIZE, 0));
    // A finished start leaves just the card: no temporary file, and no backup, since there was no
    // old card to keep.
    EXPECT_FALSE(fs::exists("SaveGames.tmp"));
    EXPECT_FALSE(fs::exists("SaveGames.bak"));
    EXPECT_EQ(save("ONE", Block(0x2020, 1)), 1);
    expect_written();
}

// The backup names in the order they are taken.
std::string backup_name(int n) {
    // Gives SaveGames.bak for 0, SaveGames.bak.1 for 1, SaveGames.bak.2 for 2.
    return n ? "SaveGames.bak." + std::to_string(n) : std::string("SaveGames.bak");
}

TEST_F(Card, CardOfTheWrongSizeIsKeptAsBackupAndReplacedByAnEmptyCard) {
    // The first two sizes lie one byte either side of 131072, then come an empty file and one far
    // too long. The backups pile up in one folder, so the round for size 0, the third, expects
    // SaveGames.bak.2.
    const size_t sizes[] = {131071, 131073, 0, 400000};
    std::vector<Bytes> olds;
    for (size_t size : sizes) {
        // The pattern depends on the size, so the backups differ in content as well as length: the
        // first bytes are 255, 1 and 128 for sizes 131071, 131073 and 400000.
        Bytes old(size);
        for (size_t i = 0; i < size; i++)
            old[i] = (u8)(i * 7 + size);
        olds.push_back(old);
        write_file("SaveGames", old);
        std::string backup = backup_name((int)olds.size() - 1);
        testing::internal::CaptureStderr();
        InitCardSystem();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "SaveGames was " + std::to_string(size) +
                           " bytes, not a memory card: kept as " + backup + "\n");
        EXPECT_STREQ(card_notice[0], "Damaged card reset");
        EXPECT_EQ(std::string(card_notice[1]), "Old: " + backup);
        EXPECT_EQ(read_file("SaveGames"), Bytes(CARD_IMAGE_SIZE, 0)) << size;
        // The fresh card must be usable at once, not merely present on disk.
        EXPECT_EQ(save("NEXT", Block(0x1010, 2)), 1) << size;
        expect_written();
    }
    // Every backup is kept, none written over by a later one.
    for (size_t n = 0; n < olds.size(); n++)
        EXPECT_EQ(read_file(backup_name((int)n).c_str()), olds[n]) << n;
    // Four sizes make backups 0 to 3; a file numbered 4 would mean that some start made one too
    // many.
    EXPECT_FALSE(fs::exists(backup_name((int)olds.size())));
}

// A card holding three saves (blocks 1, 4 and 14) whose other entries are free.
MemoryCardImage three_saves() {
    MemoryCardImage image;
    // Clearing the whole object, any padding included, is what lets the tests compare images byte
    // for byte.
    std::memset(&image, 0, sizeof image);
    const char* names[3] = {"ONE", "TWO", "THREE"};
    // The gaps show whether saves stay in their own blocks. Each block is filled with 0x40 plus
    // its position in the list, so ONE holds 0x40, TWO 0x41 and THREE 0x42.
    const int blocks[3] = {1, 4, 14};
    for (int k = 0; k < 3; k++) {
        image.dir[blocks[k]].in_use = 1;
        std::strcpy(image.dir[blocks[k]].filename, names[k]);
        std::memset(image.block[blocks[k]], 0x40 + k, CARD_BLOCK_SIZE);
    }
    return image;
}

Bytes bytes_of(const MemoryCardImage& image) {
    const u8* p = (const u8*)&image;
    return Bytes(p, p + sizeof image);
}

TEST_F(Card, DamagedEntriesAreFreedAndTheSoundSavesStayLoadableInPlace) {
    struct Case {
        std::vector<std::pair<int, i32>> damage; // entry, in-use word
        // Compared as a prefix, so a case may leave out the end of the message; the first case
        // spells it out in full.
        const char* err;
        const char* notice;
    };
    // In-use words other than 0 and 1 count as damage. 0x100 has a zero low byte, so a check of
    // that byte alone would take the entry for a free one; the message prints it in decimal, as
    // 256.
    const Case cases[] = {
        {{{5, 7}},
         "SaveGames has directory entry 5 marked 7: freed, the card as it was kept as "
         "SaveGames.bak\n",
         "Freed 1 bad save"},
        {{{0, -1}}, "SaveGames has directory entry 0 marked -1", "Freed 1 bad save"},
        {{{3, 0x100}, {9, 2}},
         "SaveGames has 2 damaged directory entries (the first, entry 3, marked 256)",
         "Freed 2 bad saves"},
    };
    // Counts the backups made so far. The cases share a folder, so case n expects the backup with
    // number n.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        CloseCardSystem();
        MemoryCardImage image = three_saves();
        std::strcpy(image.dir[2].filename, "FREE"); // a free entry's name is left alone
        for (auto [entry, word] : c.damage) {
            image.dir[entry].in_use = word;
            std::strcpy(image.dir[entry].filename, "BAD");
        }
        Bytes old = bytes_of(image);
        write_file("SaveGames", old);
        // A mode without group or other access, so that a mended card written with common default
        // permissions would be noticed below.
        chmod("SaveGames", 0600);
        testing::internal::CaptureStderr();
        InitCardSystem();
        std::string err = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the start, so this holds exactly
        // when the message begins with c.err.
        EXPECT_EQ(err.rfind(c.err, 0), 0u) << err;
        EXPECT_STREQ(card_notice[0], c.notice);
        EXPECT_EQ(std::string(card_notice[1]), "Old: " + backup_name(n));
        EXPECT_EQ(Card_Saving_On(), 1);
        // The card as it was, byte for byte, and the mended card in its place with its
        // permissions.
        EXPECT_EQ(read_file(backup_name(n).c_str()), old);
        expect_written();
        struct stat st;
        ASSERT_EQ(stat("SaveGames", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Only the damaged entries changed, freed as a delete frees them; the three saves load
        // from their own blocks.
        MemoryCardImage mended = image;
        for (auto [entry, word] : c.damage) {
            mended.dir[entry].in_use = 0;
            std::memset(mended.dir[entry].filename, 0, sizeof mended.dir[entry].filename);
        }
        // The comparison covers the blocks too: mending touches no save data, not even in the
        // blocks of the freed entries, and the name FREE stays in entry 2.
        EXPECT_EQ(image_bytes(), bytes_of(mended));
        u8 dest[CARD_BLOCK_SIZE];
        const char* names[3] = {"ONE", "TWO", "THREE"};
        for (int k = 0; k < 3; k++) {
            ASSERT_EQ(LoadCardFile((char*)names[k], 0, dest), 1) << names[k];
            EXPECT_EQ(dest[100], 0x40 + k) << names[k];
        }
        EXPECT_EQ(LoadCardFile((char*)"BAD", 0, dest), 0);
        // The listing packs the used entries together: blocks 1, 4 and 14 become slots 0, 1 and 2,
        // and slot 3 is the first empty one.
        LoadCardFiles(0);
        EXPECT_STREQ(card_data.slots[2].gamename, "THREE");
        EXPECT_EQ(card_data.slots[3].filetype, 0);
        // A restart takes the mended card as it is.
        testing::internal::CaptureStderr();
        // Had the mended card not reached the disk, this second start would find the damage again,
        // print a message and make another backup.
        InitCardSystem();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(fs::exists(backup_name(n + 1)));
        n++;
    }
}

TEST_F(Card, ACardWithoutASoundEntryIsReplacedWhole) {
    MemoryCardImage image = three_saves();
    // Entries 0 to 14 get the words 2 to 16, none of them sound. Entry 15 keeps its 0, a valid
    // word, yet does not save the card, because it has no block.
    for (int i = 0; i < CARD_BLOCKS; i++)
        image.dir[i].in_use = 2 + i;
    Bytes old = bytes_of(image);
    write_file("SaveGames", old);
    testing::internal::CaptureStderr();
    InitCardSystem();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "SaveGames has no sound directory entry, not a memory card: kept as "
              "SaveGames.bak\n");
    EXPECT_STREQ(card_notice[0], "Damaged card reset");
    EXPECT_EQ(read_file("SaveGames.bak"), old);
    EXPECT_EQ(read_file("SaveGames"), Bytes(CARD_IMAGE_SIZE, 0));
    EXPECT_EQ(image_bytes(), Bytes(CARD_IMAGE_SIZE, 0));
    EXPECT_EQ(save("NEW", Block(0x1010, 3)), 1);
    expect_written();

    // Flags of 0 and 1 make a sound card, whatever the entry without a block holds.
    CloseCardSystem();
    std::memset(&image, 0, sizeof image);
    for (int i = 0; i < CARD_BLOCKS; i++)
        image.dir[i].in_use = i & 1;
    image.dir[15].in_use = 7;
    write_file("SaveGames", bytes_of(image));
    testing::internal::CaptureStderr();
    InitCardSystem();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // The 7 in entry 15 is neither reported nor cleared: the image equals the file as it was
    // written.
    EXPECT_EQ(image_bytes(), bytes_of(image));
    EXPECT_STREQ(card_notice[0], "");
    // SaveGames.bak is still there from the first half, so a new backup would have taken this
    // name.
    EXPECT_FALSE(fs::exists("SaveGames.bak.1"));
}

TEST_F(Card, ReadsAnExistingCard) {
    InitCardSystem();
    ASSERT_EQ(save("FIRST", Block(0x3030, 3)), 1);
    ASSERT_EQ(save("SECOND", Block(0x1010, 4)), 1);
    Bytes written = read_file("SaveGames");
    // Wipes the image in memory, so what the next lines find can only have come from the file.
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    InitCardSystem();
    EXPECT_EQ(image_bytes(), written);
    EXPECT_FALSE(fs::exists("SaveGames.bak"));
    u8 dest[CARD_BLOCK_SIZE];
    ASSERT_EQ(LoadCardFile((char*)"SECOND", 0, dest), 1);
    EXPECT_EQ(std::memcmp(dest, Block(0x1010, 4).data, sizeof dest), 0);
    EXPECT_EQ(LoadCardFile((char*)"second", 0, dest), 0); // names are case-sensitive
    // Slot 0 holds the save tagged 0x3030 and slot 1 the one tagged 0x1010. FirstSavedGame gives
    // the slot of the first save with the 0x1010 tag and passes over the other.
    EXPECT_EQ(FirstSavedGame(), 1);
}

TEST_F(Card, SixteenthSaveFailsAndLeavesTheCardUnchanged) {
    InitCardSystem();
    for (int i = 0; i < CARD_BLOCKS; i++) {
        std::string name = "F" + std::to_string(i);
        ASSERT_EQ(save(name.c_str(), Block(0x2020, (u8)i)), 1) << i;
        // Each save takes the lowest free entry, so save number i lands in entry i.
        EXPECT_EQ(memory_card_file.dir[i].in_use, 1);
        EXPECT_STREQ(memory_card_file.dir[i].filename, name.c_str());
    }
    Bytes full = read_file("SaveGames");
    EXPECT_EQ(full, image_bytes());
    EXPECT_EQ(save("F15", Block(0x2020, 15)), 0);
    EXPECT_EQ(image_bytes(), full);
    EXPECT_EQ(read_file("SaveGames"), full);
    // Entry 15 looks free but has no block behind it, so a full card must not hand it out.
    EXPECT_EQ(memory_card_file.dir[15].in_use, 0);
}

TEST_F(Card, ListingIsCompactedAfterADelete) {
    InitCardSystem();
    ASSERT_EQ(save("REPLAY", Block(0x2020, 5)), 1);
    ASSERT_EQ(save("CONFIG", Block(0x1010, 6)), 1);
    EXPECT_EQ(FirstSavedGame(), 1);
    // Deleting clears the in-use word and the name in the directory and writes the file again; the
    // listing is looked at only after FirstSavedGame below.
    ASSERT_EQ(erase("REPLAY"), 1);
    expect_written();
    EXPECT_EQ(memory_card_file.dir[0].in_use, 0);
    EXPECT_STREQ(memory_card_file.dir[0].filename, "");
    EXPECT_EQ(memory_card_file.block[0][0], 0x20); // the freed block keeps its data

    EXPECT_EQ(FirstSavedGame(), 0);
    EXPECT_STREQ(card_data.slots[0].filename, "CONFIG");
    EXPECT_STREQ(card_data.slots[0].gamename, "CONFIG");
    EXPECT_EQ(card_data.slots[0].filetype, 1);
    // start_slot is the position in the listing, not the block: CONFIG still lies in block 1 but
    // shows 0 here, and the empty slots hold their own index as well.
    EXPECT_EQ(card_data.slots[0].start_slot, 0);
    for (int k = 1; k < CARD_BLOCKS; k++) {
        EXPECT_STREQ(card_data.slots[k].filename, "") << k;
        EXPECT_STREQ(card_data.slots[k].gamename, "") << k;
        EXPECT_EQ(card_data.slots[k].filetype, 0) << k;
        EXPECT_EQ(card_data.slots[k].start_slot, k) << k;
    }

    // The new save reuses the freed entry 0, so it is listed ahead of the older CONFIG: the order
    // is that of the blocks, not of saving.
    ASSERT_EQ(save("LEAGUE", Block(0x3030, 7)), 1);
    EXPECT_STREQ(memory_card_file.dir[0].filename, "LEAGUE");
    InitCardBlocks(0);
    EXPECT_STREQ(card_data.slots[0].gamename, "LEAGUE");
    EXPECT_STREQ(card_data.slots[1].gamename, "CONFIG");
    EXPECT_EQ(Find_Config(0), 1);
    EXPECT_EQ(erase("CONFIG"), 1);
    // LEAGUE is still on the card, but its tag is 0x3030, so there is no slot to give and the
    // result is -1.
    EXPECT_EQ(FirstSavedGame(), -1);
    EXPECT_EQ(erase("CONFIG"), 0);
}

TEST_F(Card, DuplicateNamesActOnTheLowerBlock) {
    InitCardSystem();
    ASSERT_EQ(save("SAME", Block(0x2020, 8)), 1);
    // Saving under a name already present does not replace the old save; it takes another block,
    // here block 1.
    ASSERT_EQ(save("SAME", Block(0x3030, 9)), 1);
    ASSERT_EQ(save("ONLY", Block(0x3030, 10)), 1);
    u8 dest[CARD_BLOCK_SIZE];
    ASSERT_EQ(LoadCardFile((char*)"SAME", 0, dest), 1);
    EXPECT_EQ(dest[2], 8);
    // The last argument is a block to leave out of the search. SAME is in blocks 0 and 1, so
    // leaving out either still finds the other. ONLY is in block 2 alone, so leaving out 2 finds
    // nothing.
    for (int block : {0, 1, 2, 5})
        EXPECT_EQ(DupFileCheck(0, (char*)"SAME", block), 1) << block;
    EXPECT_EQ(DupFileCheck(0, (char*)"ONLY", 2), 0);
    EXPECT_EQ(DupFileCheck(0, (char*)"ONLY", 0), 1);
    EXPECT_EQ(DupFileCheck(0, (char*)"NONE", -1), 0);

    ASSERT_EQ(erase("SAME"), 1);
    EXPECT_EQ(memory_card_file.dir[0].in_use, 0);
    EXPECT_EQ(memory_card_file.dir[1].in_use, 1);
    // Only block 1 still holds the name, and it is the one left out.
    EXPECT_EQ(DupFileCheck(0, (char*)"SAME", 1), 0);
    ASSERT_EQ(LoadCardFile((char*)"SAME", 0, dest), 1);
    EXPECT_EQ(dest[2], 9);
}

TEST_F(Card, NamesAreCutToTheirFields) {
    InitCardSystem();
    const char* name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; // 36 characters
    ASSERT_EQ(save(name, Block(0x2020, 11)), 1);
    // The name field keeps 31 characters, so the stored name ends in 4. The listing cuts further:
    // 21 characters, ending in U, for filename and 9, ending in I, for gamename.
    EXPECT_EQ(std::string(memory_card_file.dir[0].filename), std::string(name, 31));
    u8 dest[CARD_BLOCK_SIZE];
    // Looking up the uncut name still succeeds, so a caller need not know the length of the field.
    EXPECT_EQ(LoadCardFile((char*)name, 0, dest), 1);
    EXPECT_EQ(DupFileCheck(0, (char*)name, 3), 1);
    LoadCardFiles(0);
    EXPECT_EQ(std::string(card_data.slots[0].filename), std::string(name, 21));
    EXPECT_EQ(std::string(card_data.slots[0].gamename), std::string(name, 9));
    EXPECT_EQ(erase(name), 1);
}

TEST_F(Card, NamesReadFromTheFileAlwaysEndInANul) {
    MemoryCardImage image;
    std::memset(&image, 0, sizeof image);
    image.dir[0].in_use = 1;
    // Fills the name to its last byte with no terminator. The pad gets another letter, so a read
    // that ran on into it would show P characters in the name.
    std::memset(image.dir[0].filename, 'N', sizeof image.dir[0].filename);
    std::memset(image.dir[0].pad, 'P', sizeof image.dir[0].pad);
    image.dir[15].in_use = 1; // never a block of its own
    std::strcpy(image.dir[15].filename, "GHOST");
    image.dir[2].in_use = 1;
    std::strcpy(image.dir[2].filename, "SEVEN");
    const u8* p = (const u8*)&image;
    write_file("SaveGames", Bytes(p, p + sizeof image));
    InitCardSystem();

    std::string n31(31, 'N');
    // One N fewer than the file held: the last byte of the field has become the terminator.
    EXPECT_EQ(std::string(memory_card_file.dir[0].filename), n31);
    u8 dest[CARD_BLOCK_SIZE];
    EXPECT_EQ(LoadCardFile((char*)n31.c_str(), 0, dest), 1);
    EXPECT_EQ(LoadCardFile((char*)"GHOST", 0, dest), 0);
    EXPECT_EQ(DupFileCheck(0, (char*)"GHOST", 0), 0);
    LoadCardFiles(0);
    EXPECT_EQ(std::string(card_data.slots[0].filename), std::string(21, 'N'));
    EXPECT_EQ(std::string(card_data.slots[0].gamename), std::string(9, 'N'));
    // SEVEN comes from entry 2 but is the second save listed. Slot 2 stays empty, because GHOST in
    // entry 15 is not a save.
    EXPECT_STREQ(card_data.slots[1].gamename, "SEVEN");
    EXPECT_EQ(card_data.slots[2].filetype, 0);
    EXPECT_EQ(erase("GHOST"), 0);
    EXPECT_EQ(erase("SEVEN"), 1);
    EXPECT_EQ(memory_card_file.dir[2].in_use, 0);
}

TEST_F(Card, WithoutACardFileSavingAndDeletingFail) {
    fs::create_directory("SaveGames"); // there, but not a file that can be opened
    InitCardSystem();
    EXPECT_EQ(save("ONE", Block(0x2020, 1)), 0);
    EXPECT_EQ(erase("ONE"), 0);
    u8 dest[CARD_BLOCK_SIZE];
    EXPECT_EQ(LoadCardFile((char*)"ONE", 0, dest), 0);
    // The failed save has left no trace in memory, so the image does not claim a save that the
    // disk lacks.
    EXPECT_EQ(image_bytes(), Bytes(CARD_IMAGE_SIZE, 0));
    Update_Memory_Card_File();
    EXPECT_TRUE(fs::is_directory("SaveGames"));
    EXPECT_FALSE(fs::exists("SaveGames.bak"));
}

// Runs body in a child process in the test's folder made read-only; as root, where folder
// permissions do not bind, the child gives up root first. The child's exit status is the
// body's result; 77 when the folder stayed writable. err, when given, gets what the child wrote
// on standard error.
int in_read_only_folder(const std::string& folder, int (*body)(), std::string* err = nullptr) {
    // The file for the error text lies outside the test's folder and is opened before the
    // permissions change, so the child can write to it through the inherited descriptor whatever
    // user it has become.
    char err_name[] = "/tmp/card_test_err.XXXXXX";
    int err_fd = mkstemp(err_name);
    if (err_fd < 0) return 101;
    chmod(folder.c_str(), 0555);
    pid_t pid = fork();
    if (pid == 0) {
        if (err) dup2(err_fd, 2);
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        if (access(".", W_OK) == 0) _exit(77);
        // _exit ends the child without exit handlers or a flush of stdio buffers copied from the
        // parent, so the test program's own shutdown does not run twice.
        _exit(body());
    }
    int status = 0;
    // The folder must stay read-only until the child is done, so the permissions are given back
    // only after this wait.
    waitpid(pid, &status, 0);
    chmod(folder.c_str(), 0700);
    close(err_fd);
    if (err) {
        Bytes text = read_file(err_name);
        err->assign(text.begin(), text.end());
    }
    unlink(err_name);
    // 100 stands for a child that did not exit by itself and 101, above, for no error file. The
    // bodies return small numbers, so a failure tells which step went wrong.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(Card, SaveInAReadOnlyFolderFailsAndKeepsTheCard) {
    InitCardSystem();
    ASSERT_EQ(save("KEEP", Block(0x1010, 12)), 1);
    Bytes before = read_file("SaveGames");
    // The lambda may not capture anything, as it is passed as a plain function pointer; it works
    // on the child's copy of the image and in the inherited working folder.
    int result = in_read_only_folder(folder, [] {
        Bytes image = image_bytes();
        if (save("LOST", Block(0x2020, 13)) != 0) return 1;
        if (erase("KEEP") != 0) return 2;
        Update_Memory_Card_File();
        if (image_bytes() != image) return 3; // the failed change is undone in memory
        LoadCardFiles(0);
        // KEEP is in slot 0, so a used slot 1 would be the save that failed.
        if (card_data.slots[1].filetype != 0) return 4;
        return 0;
    });
    if (result == 77) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file("SaveGames"), before);
    EXPECT_FALSE(fs::exists("SaveGames.tmp"));

    // A card of the wrong size that cannot be kept aside is not replaced either.
    Bytes odd(1000, 0x5A);
    write_file("SaveGames", odd);
    result = in_read_only_folder(folder, [] {
        InitCardSystem();
        return save("NEW", Block(0x2020, 14)) == 0 ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file("SaveGames"), odd);
    EXPECT_FALSE(fs::exists("SaveGames.bak"));
}

TEST_F(Card, AFailedSaveLeavesSavingOnAndTheNextSaveGoesThrough) {
    InitCardSystem();
    ASSERT_EQ(save("KEEP", Block(0x1010, 12)), 1);
    // The child, who may have given up root, makes the folder writable again: it must own it.
    if (geteuid() == 0) {
        // Changing the mode of the folder takes its owner or root, and a child that gave up root
        // runs as user 65534.
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    std::string err;
    int result = in_read_only_folder(
        folder,
        [] {
            for (int i = 0; i < 2; i++)
                if (save("LATER", Block(0x2020, 13)) != 0) return 1;
            if (chmod(".", 0700) != 0) return 2;
            // The same process saves successfully after two failures, with no new InitCardSystem
            // between them.
            if (save("LATER", Block(0x2020, 13)) != 1) return 3;
            if (!Card_Saving_On()) return 4;
            return read_file("SaveGames") == image_bytes() ? 0 : 5;
        },
        &err);
    if (result == 77) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(err, "SaveGames cannot be written (Permission denied)\nSaveGames cannot be written "
                   "(Permission denied)\n");
    // The successful save was made in the child, so the parent's image knows nothing of it until
    // the file is read again.
    InitCardSystem();
    u8 dest[CARD_BLOCK_SIZE];
    EXPECT_EQ(LoadCardFile((char*)"KEEP", 0, dest), 1);
    EXPECT_EQ(LoadCardFile((char*)"LATER", 0, dest), 1);
    EXPECT_FALSE(fs::exists("SaveGames.tmp"));
}

TEST_F(Card, SavesAndDeletesKeepTheCardsPermissions) {
    InitCardSystem();
    // 0666 has write bits that a usual umask takes away from a new file, and 0604 gives others
    // more than the group, so the modes must be carried over and not just come out right by
    // default.
    for (mode_t mode : {0600, 0640, 0604, 0666}) {
        ASSERT_EQ(chmod("SaveGames", mode), 0);
        EXPECT_EQ(save("ONE", Block(0x2020, 1)), 1);
        struct stat st;
        ASSERT_EQ(stat("SaveGames", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << std::oct << mode;
        EXPECT_EQ(erase("ONE"), 1);
        ASSERT_EQ(stat("SaveGames", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode) << std::oct << mode;
    }
}

TEST_F(Card, APipeSocketOrDeviceInPlaceOfTheCardTurnsSavingOffWithoutWaiting) {
    struct Case {
        const char* what;
        bool (*make)();
        const char* err;
    };
    const Case cases[] = {
        {"pipe", [] { return mkfifo("SaveGames", 0600) == 0; },
         "SaveGames is not a regular file: saving is off\n"},
        {"socket",
         [] {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un at = {};
             at.sun_family = AF_UNIX;
             std::strcpy(at.sun_path, "SaveGames");
             // Binding creates the socket's file, and closing the descriptor does not remove it,
             // so SaveGames stays behind as a socket.
             return fd >= 0 && bind(fd, (sockaddr*)&at, sizeof at) == 0 && close(fd) == 0;
         },
         "SaveGames is not a regular file: saving is off\n"},
        {"device", [] { return symlink("/dev/zero", "SaveGames") == 0; },
         "/dev/zero is not a regular file: saving is off\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("SaveGames");
        ASSERT_TRUE(c.make());
        std::string err;
        // Opening a pipe for reading normally blocks until there is a writer. The child with a
        // time limit turns such a wait into a failed check, not a hung test run.
        int result = Run_Child(
            [] {
                InitCardSystem();
                if (Card_Saving_On() || save("ONE", Block(0x2020, 1)) != 0) return 1;
                if (std::strcmp(card_notice[0], "Saving is off") != 0 ||
                    std::strcmp(card_notice[1], "Card is not a file") != 0)
                    return 2;
                return 0;
            },
            2000, &err);
        EXPECT_NE(result, CHILD_STILL_RUNNING) << "start-up waited on the " << c.what;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(err, c.err);
        EXPECT_FALSE(fs::is_regular_file("SaveGames"));
    }
}

TEST_F(Card, SymbolicLinkIsSavedThroughToItsTarget) {
    struct Case {
        const char* what;
        void (*make)(const std::string& folder);
    };
    const Case cases[] = {
        {"relative",
         [](const std::string&) { fs::create_symlink("cards/main.card", "SaveGames"); }},
        {"absolute",
         [](const std::string& folder) {
             fs::create_symlink(folder + "/cards/main.card", "SaveGames");
         }},
        {"chain",
         [](const std::string&) {
             fs::create_symlink("cards/next", "SaveGames");
             fs::create_symlink("main.card", "cards/next"); // relative to its own folder
         }},
    };
    for (const Case& c : cases) {
        // With false the links lead to a file that does not exist yet, and the start must create
        // it at the target; with true a card holding OLD is already there.
        for (bool exists : {false, true}) {
            fs::remove_all("cards");
            fs::remove("SaveGames");
            fs::create_directory("cards");
            c.make(folder);
            if (exists) {
                InitCardSystem();
                ASSERT_EQ(save("OLD", Block(0x2020, 20)), 1) << c.what;
            }
            InitCardSystem();
            EXPECT_EQ(save("NEW", Block(0x1010, 21)), 1) << c.what;
            EXPECT_TRUE(fs::is_symlink("SaveGames")) << c.what;
            EXPECT_EQ(read_file("cards/main.card"), image_bytes()) << c.what;
            // The flag serves as the entry number: OLD occupies entry 0 when the card existed, so
            // NEW goes to entry 1, and otherwise to entry 0.
            EXPECT_EQ(memory_card_file.dir[exists].in_use, 1) << c.what;
            EXPECT_EQ(erase("NEW"), 1) << c.what;
            EXPECT_EQ(read_file("cards/main.card"), image_bytes()) << c.what;
            EXPECT_FALSE(fs::exists("SaveGames.tmp")) << c.what;
            EXPECT_FALSE(fs::exists("cards/main.card.tmp")) << c.what;
        }
    }

    // A file behind the links that is not a card is kept beside it; the links stay.
    Bytes odd(1000, 0x33);
    // The links of the last case, the chain, are still in place, so SaveGames leads here through
    // cards/next.
    write_file("cards/main.card", odd);
    testing::internal::CaptureStderr();
    InitCardSystem();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cards/main.card was 1000 bytes, not a memory card: kept as cards/main.card.bak\n");
    EXPECT_EQ(read_file("cards/main.card.bak"), odd);
    EXPECT_TRUE(fs::is_symlink("SaveGames"));
    EXPECT_EQ(read_file("cards/main.card"), Bytes(CARD_IMAGE_SIZE, 0));
    EXPECT_FALSE(fs::exists("SaveGames.bak"));
    // The notice gives only the backup's file name, while the message on standard error has its
    // path as well.
    EXPECT_EQ(std::string(card_notice[1]), "Old: main.card.bak");
}

// InitCardSystem twice (as the game starts) and a few saves and deletes.
void session() {
    // The second start and the repeated saves are what would bring out a message given more than
    // once.
    for (int start = 0; start < 2; start++) {
        InitCardSystem();
        Card::save("ONE", Block(0x2020, 1));
        Card::save("TWO", Block(0x2020, 2));
        Card::erase("ONE");
        Update_Memory_Card_File();
    }
}

std::string err_of_a_session() {
    testing::internal::CaptureStderr();
    session();
    return testing::internal::GetCapturedStderr();
}

TEST_F(Card, SavingOffIsSaidOnceWithItsReason) {
    EXPECT_EQ(err_of_a_session(), ""); // a card that works says nothing
    CloseCardSystem();
    fs::remove("SaveGames");

    fs::create_directory("SaveGames");
    // The comparison is exact: two starts, with their failing saves and deletes, may print this
    // line once and nothing more.
    EXPECT_EQ(err_of_a_session(), "SaveGames is a folder, not a memory card: saving is off\n");
    EXPECT_STREQ(card_notice[0], "Saving is off");
    EXPECT_STREQ(card_notice[1], "Card is a folder");
    EXPECT_EQ(Card_Saving_On(), 0);
    CloseCardSystem();
    fs::remove("SaveGames");
    EXPECT_STREQ(card_notice[0], ""); // the notice goes with the card system

    // A link to itself can be followed without end, which the system reports as too many levels.
    fs::create_symlink("SaveGames", "SaveGames");
    EXPECT_EQ(err_of_a_session(), "SaveGames cannot be followed to a file (Too many levels of "
                                  "symbolic links): saving is off\n");
    EXPECT_STREQ(card_notice[1], "Card link is broken");
    CloseCardSystem();
    fs::remove("SaveGames");

    // In a read-only folder: without a card, with one, and one that worked until the folder
    // became read-only, where each failed write is said (and saving stays on).
    struct Case {
        // card: a card file exists before the folder becomes read-only. started: the child goes on
        // with the card system its parent started; otherwise it runs session, which starts the
        // card system inside the read-only folder.
        bool card, started;
        const char* err;
    };
    const Case cases[] = {
        {false, false, "SaveGames cannot be created (Permission denied): saving is off\n"},
        {true, false, "the folder of SaveGames is read-only (Permission denied): saving is off\n"},
        {true, true,
         "SaveGames cannot be written (Permission denied)\nSaveGames cannot be written "
         "(Permission denied)\nSaveGames cannot be written (Permission denied)\n"},
    };
    for (const Case& c : cases) {
        CloseCardSystem();
        fs::remove("SaveGames");
        if (c.card) InitCardSystem();
        std::string err;
        int result;
        if (c.started) {
            result = in_read_only_folder(
                folder,
                [] {
                    for (int i = 0; i < 3; i++)
                        if (save("ONE", Block(0x2020, 1)) != 0) return 1;
                    // No entry has this name, so there is nothing to write and no message: the
                    // three lines expected come from the three saves alone.
                    return erase("NONE") == 0 ? 0 : 2;
                },
                &err);
        } else {
            result = in_read_only_folder(
                folder,
                [] {
                    session();
                    return 0;
                },
                &err);
        }
        if (result == 77) GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_EQ(result, 0) << c.err;
        EXPECT_EQ(err, c.err);
    }
}

// Whether a card is one the save loop below writes: block 0 holds one byte throughout, its
// entry is "A" or free, and everything else is empty.
bool loop_image(const Bytes& card) {
    // Comes before the copy, which reads a whole image from the vector.
    if (card.size() != (size_t)CARD_IMAGE_SIZE) return false;
    MemoryCardImage image;
    std::memcpy(&image, card.data(), sizeof image);
    const CardDirEntry& e = image.dir[0];
    CardDirEntry used = {}, free = {};
    used.in_use = 1;
    used.filename[0] = 'A';
    if (std::memcmp(&e, &used, sizeof e) != 0 && std::memcmp(&e, &free, sizeof e) != 0)
        return false;
    // A save fills the block with a single value, so two different bytes here mean that parts of
    // two saves were mixed.
    for (int i = 1; i < CARD_BLOCK_SIZE; i++)
        if (image.block[0][i] != image.block[0][0]) return false;
    // Runs from entry 1 to the start of the blocks, which relies on the directory lying before
    // them in the image; the next loop takes block 1 to the end.
    const u8* rest = (const u8*)&image.dir[1];
    const u8* end = (const u8*)&image.block[0];
    for (const u8* p = rest; p < end; p++)
        if (*p) return false;
    for (const u8* p = image.block[1]; p < (const u8*)(&image + 1); p++)
        if (*p) return false;
    return true;
}

TEST_F(Card, KilledInTheMiddleOfSavingLeavesAWholeCard) {
    // A temporary file that a killed save left (it may be cut anywhere) goes at start-up.
    write_file("SaveGames.tmp", Bytes(5000, 0x77));
    InitCardSystem();
    EXPECT_FALSE(fs::exists("SaveGames.tmp"));
    EXPECT_EQ(read_file("SaveGames"), Bytes(CARD_IMAGE_SIZE, 0));
    for (int round = 0; round < 6; round++) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            // The fill changes with each save, so neighbouring saves can be told apart; it wraps
            // after 256 rounds, which does no harm.
            for (u32 i = 1;; i++) {
                u8 data[CARD_BLOCK_SIZE];
                std::memset(data, (u8)i, sizeof data);
                // Without this each save would take a further block, since equal names are not
                // replaced. The result is ignored, because in the first round there is no A to
                // delete. A kill between the two calls leaves the entry free with the old data in
                // block 0, which loop_image accepts.
                erase("A");
                if (!SaveCardFile((char*)"A", 0, data)) _exit(1);
                // Reports only after two full rounds, so that the kill falls among running saves
                // and not in the child's start.
                if (i == 2 && write(ready[1], "r", 1) != 1) _exit(1);
            }
        }
        // With the parent's copy of the write end closed, the read below returns 0 if the child
        // dies early, and does not wait for ever.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // The delay grows from 2 to 37 milliseconds over the six rounds, so the kills strike at
        // different points of the save loop.
        usleep(2000 + round * 7000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // A child that left through _exit(1) had a save fail, and the round would then say nothing
        // about being killed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended by itself";
        Bytes card = read_file("SaveGames");
        ASSERT_TRUE(loop_image(card)) << "round " << round << ", " << card.size() << " bytes";
        // And the program starts from it as it is, without the temporary file of the save it
        // killed.
        InitCardSystem();
        EXPECT_EQ(image_bytes(), card);
        EXPECT_FALSE(fs::exists("SaveGames.bak"));
        EXPECT_FALSE(fs::exists("SaveGames.tmp"));
    }
}

} // namespace
