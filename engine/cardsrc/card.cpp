// The memory-card file. The image is read once at start-up; every save and delete changes it in
// memory and then writes it whole to "SaveGames.tmp", flushes that to disk and renames it over
// "SaveGames", so the file on disk is always a whole card, the old one or the new one. A write
// that fails undoes the change in memory and reports failure.
#include "engine/cardsrc/card.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MemoryCardImage memory_card_file;
CardData card_data;

static const char* const CARD_FILE = "SaveGames";
static const char* const CARD_TEMP = "SaveGames.tmp";
static const char* const CARD_BACKUP = "SaveGames.bak";
static const u16 SAVE_TAG_CONFIG = 0x1010;

// 1 while there is a card file to write to.
static i32 card_file_open = 0;

// Copies at most size - 1 characters of src and fills the rest of the field with NULs.
static void Cut_Name(char* field, u32 size, const char* src) {
    u32 i = 0;
    for (; i + 1 < size && src[i]; i++)
        field[i] = src[i];
    for (; i < size; i++)
        field[i] = 0;
}

// Whether a directory entry holds this name, as a save of it would have stored it.
static i32 Name_Is(const CardDirEntry& entry, const char* name) {
    char key[sizeof entry.filename];
    Cut_Name(key, sizeof key, name);
    return std::strncmp(entry.filename, key, sizeof key) == 0;
}

static i32 Write_All(int fd, const u8* data, size_t length) {
    while (length) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        data += n;
        length -= (size_t)n;
    }
    return 1;
}

// Writes the whole image through the temporary file. 1 when "SaveGames" now holds it.
static i32 Write_Image() {
    int fd = open(CARD_TEMP, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return 0;
    i32 ok = Write_All(fd, (const u8*)&memory_card_file, sizeof memory_card_file);
    if (ok && fsync(fd) != 0) ok = 0;
    if (close(fd) != 0) ok = 0;
    if (ok && rename(CARD_TEMP, CARD_FILE) != 0) ok = 0;
    if (!ok) {
        unlink(CARD_TEMP);
        return 0;
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

i32 Card_Take_Image(const u8* data, u32 length) {
    if (length != CARD_IMAGE_SIZE) {
        std::memset(&memory_card_file, 0, sizeof memory_card_file);
        return 0;
    }
    std::memcpy(&memory_card_file, data, sizeof memory_card_file);
    for (CardDirEntry& entry : memory_card_file.dir)
        entry.filename[sizeof entry.filename - 1] = 0;
    return 1;
}

// Reads the file into the image. -1 when it cannot be read, else Card_Take_Image's result;
// size gets the file's length.
static i32 Read_Card(int fd, long* size) {
    static u8 buffer[CARD_IMAGE_SIZE + 1];
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    *size = (long)st.st_size;
    u32 got = 0;
    while (got < sizeof buffer) {
        ssize_t n = read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += (u32)n;
    }
    return Card_Take_Image(buffer, got);
}

void InitCardSystem() {
    card_file_open = 0;
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    int fd = open(CARD_FILE, O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing card is created; one that is there but cannot be used is left alone.
        if (errno == ENOENT && Write_Image()) card_file_open = 1;
        return;
    }
    long size = 0;
    i32 taken = Read_Card(fd, &size);
    close(fd);
    if (taken < 0) return;
    if (taken == 1) {
        card_file_open = 1;
        return;
    }
    // Not a card image: keep it aside before an empty card takes its place.
    if (rename(CARD_FILE, CARD_BACKUP) != 0) {
        std::printf("%s is %ld bytes, not a memory card, and cannot be kept as %s: saving is "
                    "off\n",
                    CARD_FILE, size, CARD_BACKUP);
        return;
    }
    std::printf("%s was %ld bytes, not a memory card: kept as %s\n", CARD_FILE, size, CARD_BACKUP);
    if (Write_Image()) card_file_open = 1;
}

void CloseCardSystem() {
    card_file_open = 0;
}

i32 SaveCardFile(char* name, i32, u8* data) {
    if (!card_file_open) return 0;
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        CardDirEntry& entry = memory_card_file.dir[i];
        if (entry.in_use) continue;
        static u8 old_block[CARD_BLOCK_SIZE];
        CardDirEntry old_entry = entry;
        std::memcpy(old_block, memory_card_file.block[i], CARD_BLOCK_SIZE);
        entry.in_use = 1;
        Cut_Name(entry.filename, sizeof entry.filename, name);
        std::memcpy(memory_card_file.block[i], data, CARD_BLOCK_SIZE);
        if (Write_Image()) return 1;
        entry = old_entry;
        std::memcpy(memory_card_file.block[i], old_block, CARD_BLOCK_SIZE);
        return 0;
    }
    return 0;
}

i32 DeleteFileMC(char* name, i32) {
    if (!card_file_open) return 0;
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        CardDirEntry& entry = memory_card_file.dir[i];
        if (!entry.in_use || !Name_Is(entry, name)) continue;
        CardDirEntry old_entry = entry;
        entry.in_use = 0;
        Cut_Name(entry.filename, sizeof entry.filename, "");
        if (Write_Image()) return 1;
        entry = old_entry;
        return 0;
    }
    return 0;
}

i32 LoadCardFile(char* name, i32, u8* dest) {
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        if (!Name_Is(memory_card_file.dir[i], name)) continue;
        std::memcpy(dest, memory_card_file.block[i], CARD_BLOCK_SIZE);
        return 1;
    }
    return 0;
}

void LoadCardFiles(i32) {
    for (i32 k = 0; k < CARD_BLOCKS; k++) {
        CardSlot& slot = card_data.slots[k];
        Cut_Name(slot.filename, sizeof slot.filename, "");
        Cut_Name(slot.gamename, sizeof slot.gamename, "");
        slot.filetype = 0;
        slot.start_slot = (i16)k;
    }
    i32 k = 0;
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        const CardDirEntry& entry = memory_card_file.dir[i];
        if (!entry.in_use) continue;
        CardSlot& slot = card_data.slots[k];
        Cut_Name(slot.filename, sizeof slot.filename, entry.filename);
        Cut_Name(slot.gamename, sizeof slot.gamename, entry.filename);
        slot.filetype = 1;
        slot.start_slot = (i16)k;
        k++;
    }
}

void InitCardBlocks(i32 unused) {
    LoadCardFiles(unused);
}

// The block that holds listed file k: the k-th used directory entry, or -1.
static i32 Listed_Block(i32 k) {
    for (i32 i = 0; i < CARD_BLOCKS; i++)
        if (memory_card_file.dir[i].in_use && k-- == 0) return i;
    return -1;
}

i32 Find_Config(i32) {
    for (i32 k = 0; k < CARD_BLOCKS; k++) {
        if (card_data.slots[k].filetype != 1) continue;
        i32 block = Listed_Block(k);
        if (block < 0) continue;
        const u8* b = memory_card_file.block[block];
        if ((u16)(b[0] | (b[1] << 8)) == SAVE_TAG_CONFIG) return k;
    }
    return -1;
}

i32 FirstSavedGame() {
    LoadCardFiles(0);
    return Find_Config(0);
}

i32 DupFileCheck(i32, char* name, i32 block) {
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        const CardDirEntry& entry = memory_card_file.dir[i];
        if (entry.in_use && i != block && Name_Is(entry, name)) return 1;
    }
    return 0;
}

void Update_Memory_Card_File() {
    if (card_file_open) Write_Image();
}
