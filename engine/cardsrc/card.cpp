// The memory-card file. The image is read once at start-up; every save and delete changes it in
// memory and then writes it whole to a temporary file beside the card, flushes that to disk and
// renames it over the card, so the file on disk is always a whole card, the old one or the new
// one, with the old one's permissions. A "SaveGames" that is a symbolic link is written through
// to the file it leads to. Start-up removes a temporary file that a killed save left. A card
// with damaged directory entries keeps its sound ones in place; a file that cannot be a card is
// replaced by an empty card; either way the file as it was is kept under the next free backup
// name. A write that fails undoes the change in memory and says so on standard error; the next
// save tries again. Start-up turns saving off when the card cannot be read or replaced; what it
// found is said once on standard error and kept for the screens in card_notice.
#include "engine/cardsrc/card.h"
#include "engine/system/file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MemoryCardImage memory_card_file;
CardData card_data;
char card_notice[2][CARD_NOTICE_SIZE];

static const char* const CARD_FILE = "SaveGames";
static const u16 SAVE_TAG_CONFIG = 0x1010;
static const i32 CARD_PATH_SIZE = 4096;
static const i32 CARD_LINKS = 40; // links followed before giving up, as the system does

// The card's own file ("SaveGames", or where its links lead), its temporary file and folder.
static char card_path[CARD_PATH_SIZE];
static char card_temp[CARD_PATH_SIZE + 8];
static char card_folder[CARD_PATH_SIZE];

// 1 while there is a card file to write to.
static i32 card_file_open = 0;
// 1 once the line saying that saving is off has been written.
static i32 saving_off_told = 0;
// The permissions of the card as start-up found it, for a card written in its place; -1 none.
static i32 card_mode = -1;

// Copies at most size - 1 characters of src and fills the rest of the field with NULs.
static void Cut_Name(char* field, u32 size, const char* src) {
    u32 i = 0;
    for (; i + 1 < size && src[i]; i++)
        field[i] = src[i];
    for (; i < size; i++)
        field[i] = 0;
}

// The lines of card_notice, each cut to its field.
static void Set_Notice(const char* first, const char* second) {
    Cut_Name(card_notice[0], sizeof card_notice[0], first);
    Cut_Name(card_notice[1], sizeof card_notice[1], second);
}

// Turns saving off, telling the player the reason in short; the first time, standard error
// says why in full.
static void Saving_Off(const char* reason, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
static void Saving_Off(const char* reason, const char* format, ...) {
    card_file_open = 0;
    Set_Notice("Saving is off", reason);
    if (saving_off_told) return;
    saving_off_told = 1;
    char why[CARD_PATH_SIZE + 256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, sizeof why, format, args);
    va_end(args);
    std::fprintf(stderr, "%s: saving is off\n", why);
}

// Whether a directory entry holds this name, as a save of it would have stored it.
static i32 Name_Is(const CardDirEntry& entry, const char* name) {
    char key[sizeof entry.filename];
    Cut_Name(key, sizeof key, name);
    return std::strncmp(entry.filename, key, sizeof key) == 0;
}

// The folder part of path ("." when it has none) into folder.
static void Folder_Of(const char* path, char* folder, u32 size) {
    const char* slash = std::strrchr(path, '/');
    if (!slash) {
        std::snprintf(folder, size, ".");
        return;
    }
    u32 n = slash == path ? 1 : (u32)(slash - path);
    std::snprintf(folder, size, "%.*s", (int)n, path);
}

// Follows "SaveGames" through its symbolic links into card_path; the last name need not exist.
// 0, with errno set, when the links loop or a path is too long.
static i32 Resolve_Card() {
    std::snprintf(card_path, sizeof card_path, "%s", CARD_FILE);
    for (i32 links = 0;; links++) {
        struct stat st;
        if (lstat(card_path, &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (links == CARD_LINKS) {
            errno = ELOOP;
            return 0;
        }
        char target[CARD_PATH_SIZE];
        ssize_t n = readlink(card_path, target, sizeof target);
        if (n < 0) return 0;
        if (n == 0 || n >= (ssize_t)sizeof target) {
            errno = ENAMETOOLONG;
            return 0;
        }
        target[n] = 0;
        char next[CARD_PATH_SIZE];
        i32 length;
        if (target[0] == '/' || !std::strchr(card_path, '/')) {
            length = std::snprintf(next, sizeof next, "%s", target);
        } else {
            char folder[CARD_PATH_SIZE];
            Folder_Of(card_path, folder, sizeof folder);
            length = std::snprintf(next, sizeof next, "%s/%s", folder, target);
        }
        if (length < 0 || length >= (i32)sizeof next) {
            errno = ENAMETOOLONG;
            return 0;
        }
        std::memcpy(card_path, next, (size_t)length + 1);
    }
    std::snprintf(card_temp, sizeof card_temp, "%s.tmp", card_path);
    Folder_Of(card_path, card_folder, sizeof card_folder);
    return 1;
}

static i32 Write_All(int fd, const u8* data, size_t length) {
    while (length) {
        ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return 0;
        data += n;
        length -= (size_t)n;
    }
    return 1;
}

// Writes the whole image through the temporary file. 1 when the card now holds it; else 0 with
// errno telling why.
static i32 Write_Image() {
    // The new card takes the permissions of the one it replaces.
    i32 mode = card_mode;
    struct stat st;
    if (stat(card_path, &st) == 0 && S_ISREG(st.st_mode)) mode = (i32)(st.st_mode & 0777);
    int fd = open(card_temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode < 0 ? 0666 : 0600);
    if (fd < 0) return 0;
    i32 ok = mode < 0 || fchmod(fd, (mode_t)mode) == 0;
    ok = ok && Write_All(fd, (const u8*)&memory_card_file, sizeof memory_card_file);
    if (ok && fsync(fd) != 0) ok = 0;
    int error = errno;
    if (close(fd) != 0 && ok) ok = 0, error = errno;
    if (ok && rename(card_temp, card_path) != 0) ok = 0, error = errno;
    if (!ok) {
        unlink(card_temp);
        errno = error;
        return 0;
    }
    // The rename itself reaches the disk with the folder.
    int dir = open(card_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 1;
}

// What is wrong with the image last refused or mended by Card_Take_Image, as said of the file.
static char refusal[128];
// How many entries the last image taken had to have freed.
static i32 damaged_entries = 0;

i32 Card_Take_Image(const u8* data, u32 length) {
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    if (length != CARD_IMAGE_SIZE) {
        std::snprintf(refusal, sizeof refusal, "was %u bytes", length);
        return 0;
    }
    std::memcpy(&memory_card_file, data, sizeof memory_card_file);
    for (CardDirEntry& entry : memory_card_file.dir)
        entry.filename[sizeof entry.filename - 1] = 0;
    // A block's entry is free (0) or used (1); entry 15 has no block and is never read.
    i32 damaged = 0, first = -1;
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        CardDirEntry& entry = memory_card_file.dir[i];
        if (entry.in_use == 0 || entry.in_use == 1) continue;
        if (damaged++ == 0) {
            first = i;
            std::snprintf(refusal, sizeof refusal, "has directory entry %d marked %d", (int)i,
                          (int)entry.in_use);
        }
        entry.in_use = 0;
        Cut_Name(entry.filename, sizeof entry.filename, "");
    }
    if (damaged == CARD_BLOCKS) {
        std::memset(&memory_card_file, 0, sizeof memory_card_file);
        std::snprintf(refusal, sizeof refusal, "has no sound directory entry");
        return 0;
    }
    if (damaged > 1) {
        i32 in_use;
        std::memcpy(&in_use, data + first * sizeof(CardDirEntry), sizeof in_use);
        std::snprintf(refusal, sizeof refusal,
                      "has %d damaged directory entries (the first, entry %d, marked %d)",
                      (int)damaged, (int)first, (int)in_use);
    }
    damaged_entries = damaged;
    return damaged ? 2 : 1;
}

// Reads the card file into the image. -1 when it cannot be read, else Card_Take_Image's result.
static i32 Read_Card(int fd) {
    static u8 buffer[CARD_IMAGE_SIZE + 1];
    struct stat st;
    if (fstat(fd, &st) != 0) return -1;
    card_mode = (i32)(st.st_mode & 0777);
    u32 got = 0;
    while (got < sizeof buffer) {
        ssize_t n = read(fd, buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += (u32)n;
    }
    // A file longer than a card is read only as far as shows that it is too long.
    i32 taken = Card_Take_Image(buffer, got);
    if (got == sizeof buffer)
        std::snprintf(refusal, sizeof refusal, "was %lld bytes", (long long)st.st_size);
    return taken;
}

// Keeps the card file as it is under the first free name of card.bak, card.bak.1, card.bak.2,
// ... into backup: a second name of the same file, so that the card stays whole until its
// replacement is written, or where the file system has no second names, the file moved aside.
// 0, with errno set, when it cannot.
static i32 Keep_Backup(char* backup, u32 size) {
    for (u32 n = 0; n < 100000; n++) {
        i32 length = n ? std::snprintf(backup, size, "%s.bak.%u", card_path, n)
                       : std::snprintf(backup, size, "%s.bak", card_path);
        if (length < 0 || (u32)length >= size) {
            errno = ENAMETOOLONG;
            return 0;
        }
        if (link(card_path, backup) == 0) return 1;
        if (errno == EEXIST) continue;
        struct stat st;
        if (lstat(backup, &st) == 0) continue;
        if (errno != ENOENT) return 0;
        return rename(card_path, backup) == 0;
    }
    errno = EEXIST;
    return 0;
}

// The last part of a path.
static const char* Base_Name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A file that is not a card, or a card whose damaged entries were freed (mended): the file as
// it was is kept as a backup, then the image in memory, empty or mended, takes its place.
static void Replace_Card(i32 mended) {
    char backup[CARD_PATH_SIZE + 16];
    const char* what = mended ? "" : ", not a memory card,";
    if (!Keep_Backup(backup, sizeof backup)) {
        Saving_Off("Cannot keep backup", "%s %s%s and cannot be kept as a backup (%s)", card_path,
                   refusal, what, std::strerror(errno));
        return;
    }
    if (mended)
        std::fprintf(stderr, "%s %s: freed, the card as it was kept as %s\n", card_path, refusal,
                     backup);
    else
        std::fprintf(stderr, "%s %s, not a memory card: kept as %s\n", card_path, refusal, backup);
    char first[CARD_NOTICE_SIZE], second[CARD_NOTICE_SIZE + CARD_PATH_SIZE];
    if (!mended)
        std::snprintf(first, sizeof first, "Damaged card reset");
    else
        std::snprintf(first, sizeof first, "Freed %d bad save%s", (int)damaged_entries,
                      damaged_entries == 1 ? "" : "s");
    std::snprintf(second, sizeof second, "Old: %s", Base_Name(backup));
    Set_Notice(first, second);
    if (!Write_Image()) {
        Saving_Off("Cannot write card", "%s cannot be written (%s)", card_path,
                   std::strerror(errno));
        return;
    }
    card_file_open = 1;
}

// Removes the temporary file of a save that was killed before it could rename it.
static void Remove_Temp() {
    struct stat st;
    if (lstat(card_temp, &st) == 0 && S_ISREG(st.st_mode)) unlink(card_temp);
}

void InitCardSystem() {
    card_file_open = 0;
    card_mode = -1;
    std::memset(&memory_card_file, 0, sizeof memory_card_file);
    if (!Resolve_Card()) {
        Saving_Off("Card link is broken", "%s cannot be followed to a file (%s)", CARD_FILE,
                   std::strerror(errno));
        return;
    }
    Remove_Temp();
    // Neither a folder nor a pipe or device is opened, let alone read as a card.
    struct stat st;
    if (stat(card_path, &st) == 0 && S_ISDIR(st.st_mode)) {
        Saving_Off("Card is a folder", "%s is a folder, not a memory card", card_path);
        return;
    }
    int fd = Open_Regular_File(card_path);
    if (fd == OPEN_NOT_REGULAR) {
        Saving_Off("Card is not a file", "%s is not a regular file", card_path);
        return;
    }
    if (fd < 0) {
        // Only a missing card is created; one that is there but cannot be read is left alone.
        if (errno != ENOENT)
            Saving_Off("Card cannot be read", "%s cannot be read (%s)", card_path,
                       std::strerror(errno));
        else if (!Write_Image())
            Saving_Off("Cannot make a card", "%s cannot be created (%s)", card_path,
                       std::strerror(errno));
        else
            card_file_open = 1;
        return;
    }
    i32 taken = Read_Card(fd);
    int error = errno;
    close(fd);
    if (taken < 0) {
        Saving_Off("Card cannot be read", "%s cannot be read (%s)", card_path,
                   std::strerror(error));
        return;
    }
    // Saves replace the card through its folder; the card's own permission is honoured too.
    if (faccessat(AT_FDCWD, card_folder, W_OK | X_OK, AT_EACCESS) != 0) {
        Saving_Off("Folder is read-only", "the folder of %s is read-only (%s)", card_path,
                   std::strerror(errno));
        return;
    }
    if (faccessat(AT_FDCWD, card_path, W_OK, AT_EACCESS) != 0) {
        Saving_Off("Card is read-only", "%s is read-only (%s)", card_path, std::strerror(errno));
        return;
    }
    if (taken == 1) {
        card_file_open = 1;
        return;
    }
    Replace_Card(taken == 2);
}

void CloseCardSystem() {
    card_file_open = 0;
    saving_off_told = 0;
    card_mode = -1;
    Set_Notice("", "");
}

i32 Card_Saving_On() {
    return card_file_open;
}

// Writes the card; a failure is said on standard error, and saving stays on for the next try.
static i32 Write_Card() {
    if (Write_Image()) return 1;
    std::fprintf(stderr, "%s cannot be written (%s)\n", card_path, std::strerror(errno));
    return 0;
}

// Puts a file in block i and writes the card; a failed write undoes the change in memory.
static i32 Write_File(i32 i, char* name, u8* data) {
    CardDirEntry& entry = memory_card_file.dir[i];
    static u8 old_block[CARD_BLOCK_SIZE];
    CardDirEntry old_entry = entry;
    std::memcpy(old_block, memory_card_file.block[i], CARD_BLOCK_SIZE);
    entry.in_use = 1;
    Cut_Name(entry.filename, sizeof entry.filename, name);
    std::memcpy(memory_card_file.block[i], data, CARD_BLOCK_SIZE);
    if (Write_Card()) return 1;
    entry = old_entry;
    std::memcpy(memory_card_file.block[i], old_block, CARD_BLOCK_SIZE);
    return 0;
}

i32 SaveCardFile(char* name, i32, u8* data) {
    if (!card_file_open) return 0;
    for (i32 i = 0; i < CARD_BLOCKS; i++)
        if (!memory_card_file.dir[i].in_use) return Write_File(i, name, data);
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
        if (Write_Card()) return 1;
        entry = old_entry;
        return 0;
    }
    return 0;
}

i32 LoadCardFile(char* name, i32, u8* dest) {
    // Freed and never used entries have empty names: only a used entry is a file.
    for (i32 i = 0; i < CARD_BLOCKS; i++) {
        const CardDirEntry& entry = memory_card_file.dir[i];
        if (!entry.in_use || !Name_Is(entry, name)) continue;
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

i32 Listed_Block(i32 k) {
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
    if (card_file_open) Write_Card();
}

i32 ReplaceCardFile(i32 block, char* name, u8* data) {
    if (!card_file_open || block < 0 || block >= CARD_BLOCKS) return 0;
    if (!memory_card_file.dir[block].in_use) return 0;
    return Write_File(block, name, data);
}
