// The data archive: a directory of named entries at its start and the files behind it, each on
// whole 2048-byte sectors. Single files are read with File_Load; level data goes through a
// queue whose files are read one behind the other, each post-processed by its type's handler.
// The archive is outside data: its directory and every file a handler parses are checked
// before use, and a damaged one ends in System_Error naming the file and what is wrong.
#include "engine/system/file.h"
#include "engine/graphics/font.h"
#include "engine/libs/libgpu.h"
#include "engine/system/debug.h"
#include "engine/system/mem.h"
#include "engine/system/system.h"
#include "host/host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Read_Directory fills this table once and checks every entry up to the end mark; from then on
// find_entry turns names into sectors and lengths. A file then goes one of two ways: File_Load
// reads it straight to the caller's buffer, or Add_Buffer_Load chains a node that Buffer_Load
// later reads and passes to the handler for its type. The handler's return value says how many
// bytes stay in the buffer, so the next file overwrites whatever was only needed for an upload.
// The texture handlers share the header cursor and its end across files, so a first texture file
// must come before the second ones.
DirEntry dirbuf[DIR_ENTRIES];
// Kept for the whole run because the archive is opened anew for each read; a relative path is
// resolved again every time.
char dirfname[256];
LoadNode* start_file = nullptr;
// Tail of the queue, meaningful only while start_file is not null.
LoadNode* prev_file = nullptr;
i32 total_sectors = 0;
// Next header without pixel data yet. It points into the loaded first texture file, whose header
// table must stay in memory until the last second texture file is done.
TextureHeader* gtexture_pt = nullptr;
i32 num_textures = 0;

// End of the header table of the last first texture file: texture headers never run past it.
static TextureHeader* gtexture_end = nullptr;
// The file a handler is working on, for error messages.
static const char* handled_name = "loaded file";

// Returning 0 keeps nothing: the next queued file lands on the same address.
static i32 load_nothing(u8*, i32) {
    return 0;
}

// Indexed by the 5-bit type of FileInfo. A handler returns the bytes to keep and must not exceed
// length: Buffer_Load's remaining capacity could turn negative, which read_sectors takes as no
// limit.
File_Func File_Func_List[FILE_TYPES] = {
    Load_Null,    Load_Null,    Load_Font_Bank, Load_Texture1, Load_Texture2, Load_Cluts,
    load_nothing, load_nothing, load_nothing,   load_nothing,  load_nothing,  load_nothing,
    load_nothing, load_nothing, load_nothing,   load_nothing,  load_nothing,  load_nothing,
    load_nothing, load_nothing, load_nothing,   load_nothing,  load_nothing,  load_nothing,
    load_nothing, load_nothing, load_nothing,   load_nothing,  load_nothing,  load_nothing,
    load_nothing, load_nothing,
};

// Does not return, so code after a check that calls it can rely on the checked condition. The
// joined text is cut at 299 characters.
[[noreturn]] static void data_error(const char* caption, const char* file, const char* what) {
    static char message[300];
    std::snprintf(message, sizeof message, "%s: %s", file, what);
    System_Error(caption, message, "system/file", __LINE__);
}

// Rounds up: 0 gives 0, 1 and 2048 give 1, 2049 gives 2. The 64-bit sum keeps lengths near the i32
// maximum from overflowing.
static i32 sectors_of(i32 length) {
    return (i32)(((i64)length + SECTOR_SIZE - 1) / SECTOR_SIZE);
}

// Built byte by byte, so p needs no alignment and the host's byte order does not matter.
static u32 read_u32(const u8* p) {
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

int Open_Regular_File(const char* name) {
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0) {
        // A socket cannot be opened at all.
        int error = errno;
        // stat may overwrite errno, so the error of open is saved first and put back for the
        // caller.
        if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) return OPEN_NOT_REGULAR;
        errno = error;
        return -1;
    }
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return OPEN_NOT_REGULAR;
    }
    int flags = fcntl(fd, F_GETFL);
    // O_NONBLOCK was only wanted for the open itself; later reads block normally.
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Opens the archive for reading; one that is missing, or not a regular file, is fatal.
static FILE* open_archive(const char* caption) {
    int fd = Open_Regular_File(dirfname);
    if (fd == OPEN_NOT_REGULAR) data_error(caption, dirfname, "not a regular file");
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        // Reached with a valid descriptor only when fdopen failed, which leaves the descriptor
        // open.
        if (fd >= 0) close(fd);
        System_Error("FILE NOT FOUND:", dirfname, "system/file", __LINE__);
    }
    return f;
}

void Read_Directory(const char* name) {
    // A refused directory leaves no entries behind.
    std::memset(dirbuf, 0, sizeof dirbuf);
    std::snprintf(dirfname, sizeof dirfname, "%s", name);
    FILE* f = open_archive("Read_Directory:");
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    size_t got = std::fread(dirbuf, 1, sizeof dirbuf, f);
    std::fclose(f);
    if (got != sizeof dirbuf) {
        std::memset(dirbuf, 0, sizeof dirbuf);
        data_error("Read_Directory:", dirfname, "shorter than its directory");
    }
    for (i32 i = 0; i < DIR_ENTRIES; i++) {
        const DirEntry& e = dirbuf[i];
        // An empty name is the end mark. Entries behind it stay unchecked, and find_entry stops at
        // the same place.
        if (e.filename[0] == 0) return;
        static char what[300];
        // Tested first because later lookups and messages treat the name as a terminated string.
        // The length limit that follows is what the 24-bit length of FileInfo can hold. The last
        // test counts bytes, not sectors: start 10 and length 3000 need 23480 bytes, so the last
        // file may lack its padding.
        if (!std::memchr(e.filename, 0, sizeof e.filename))
            std::snprintf(what, sizeof what, "entry %d has a name without an end", (int)i);
        else if (e.length < 0 || e.length > 0xFFFFFF)
            std::snprintf(what, sizeof what, "%.17s has a length out of range", e.filename);
        else if ((i64)e.start_sec * SECTOR_SIZE + e.length > (i64)size)
            std::snprintf(what, sizeof what, "archive is shorter than its directory (%.17s)",
                          e.filename);
        else
            continue;
        std::memset(dirbuf, 0, sizeof dirbuf);
        data_error("Read_Directory:", dirfname, what);
    }
    // All 427 entries are in use; a valid directory holds at most 426 files.
    std::memset(dirbuf, 0, sizeof dirbuf);
    data_error("Read_Directory:", dirfname, "directory has no end mark");
}

// The first entry of that exact name, or null at the end mark.
static const DirEntry* find_entry(const char* name) {
    for (i32 i = 0; i < DIR_ENTRIES && dirbuf[i].filename[0]; i++)
        if (std::strncmp(dirbuf[i].filename, name, sizeof dirbuf[i].filename) == 0 &&
            std::strlen(name) < sizeof dirbuf[i].filename)
            return &dirbuf[i];
    return nullptr;
}

// Looks the name up into the node and adds its sectors to the total; absent names are fatal.
static void get_file_info(const char* name, LoadNode* node) {
    const DirEntry* e = find_entry(name);
    if (!e) System_Error("FILE NOT FOUND:", name, "system/file", __LINE__);
    node->start_sec = e->start_sec;
    node->length = e->length;
    // Points into dirbuf, so the directory must not be read again while files are queued.
    node->entry = e;
    total_sectors += sectors_of(e->length);
}

i32 File_Exists(const char* name) {
    return find_entry(name) ? 1 : 0;
}

// Reads the file's whole sectors, or as much of them as capacity allows, to dest.
static void read_sectors(const char* caption, const LoadNode* node, u8* dest, i64 capacity) {
    const char* name = node->entry->filename;
    i64 bytes = (i64)sectors_of(node->length) * SECTOR_SIZE;
    if (capacity >= 0) {
        // Only the length has to fit, the sector padding may be cut: 3000 bytes occupy 4096 on
        // disk, and a 3500-byte buffer receives 3500 of them. A negative capacity skips both
        // tests.
        if (node->length > capacity) data_error(caption, name, "does not fit in its buffer");
        if (bytes > capacity) bytes = capacity;
    }
    FILE* f = open_archive(caption);
    size_t got = 0;
    if (std::fseek(f, (long)node->start_sec * SECTOR_SIZE, SEEK_SET) == 0)
        got = std::fread(dest, 1, (size_t)bytes, f);
    std::fclose(f);
    // The file may have changed since Read_Directory measured it, so the count actually read is
    // tested again.
    if ((i64)got < node->length)
        data_error(caption, dirfname, "archive is shorter than its directory");
    // An archive whose last file is not padded: its sector ends as zeros.
    if ((i64)got < bytes) std::memset(dest + got, 0, (size_t)(bytes - (i64)got));
}

i32 File_Load(const char* name, u8* dest, i32 capacity) {
    LoadNode node{};
    get_file_info(name, &node);
    read_sectors("File_Load:", &node, dest, capacity > 0 ? capacity : -1);
    return node.length;
}

void Add_Buffer_Load(const char* name, FileInfo* info, i32 type) {
    if (type > 31 || type < 0)
        System_Error("Add_Buffer_Load:", "INVALID FILE TYPE", "system/file", __LINE__);
    LoadNode* node = (LoadNode*)TRX_malloc((i32)sizeof(LoadNode));
    if (!node) System_Error("Add_Buffer_Load:", "OUT OF MEMORY", "system/file", __LINE__);
    if (!start_file) {
        start_file = node;
        // File_Load adds to the same counter through get_file_info, so the count starts afresh
        // with the first queued file.
        total_sectors = 0;
    } else {
        prev_file->next = node;
    }
    prev_file = node;
    get_file_info(name, node);
    info->type = (u32)type;
    node->next = nullptr;
    // Buffer_Load writes the address and length through this pointer, so the caller's FileInfo
    // must live until then.
    node->ptr = info;
}

void Buffer_Load(u8* dest, void (*progress)(i32), i32 capacity) {
    if (total_sectors == 0)
        System_Error("Buffer_Load:", "NO FILES IN LIST", "system/file", __LINE__);
    i32 total = total_sectors, remaining = total_sectors;
    LoadNode* node = start_file;
    // The queue is emptied before the loop, so a file queued from a handler or the progress
    // callback starts a new list instead of joining this one.
    start_file = nullptr;
    total_sectors = 0;
    u8* base = dest;
    while (node) {
        // Copied because the node is freed before its fields are used.
        LoadNode here = *node;
        i32 s = sectors_of(here.length);
        TRX_free(node);
        if (!dest) System_Error("Buffer_Load:", "OUT OF MEMORY", "system/file", __LINE__);
        FileInfo* info = here.ptr;
        info->ptr = dest;
        info->length = (u32)here.length;
        read_sectors("Buffer_Load:", &here, dest, capacity > 0 ? capacity - (dest - base) : -1);
        remaining -= s;
        // Runs up to 4096 by sectors: with 10 in total and 3 read, 4096 - 7 * 4096 / 10 gives
        // 1229.
        if (progress) progress(4096 - (remaining * 4096) / total);
        handled_name = here.entry->filename;
        i32 keep = File_Func_List[info->type](dest, (i32)info->length);
        handled_name = "loaded file";
        // The padding read behind a kept file is overwritten by the next one.
        dest += keep;
        node = here.next;
    }
    if (progress) {
        progress(4096);
        progress(4096);
    }
}

// Runs the handler again on a file still at info->ptr; errors then name it "loaded file", as the
// queue's name is no longer set.
i32 File_Functions(FileInfo* info) {
    return File_Func_List[info->type]((u8*)info->ptr, (i32)info->length);
}

i32 Load_Null(u8*, i32 length) {
    return length;
}

i32 Load_Texture1(u8* data, i32 length) {
    if (length < 4)
        data_error("Load_Texture1:", handled_name, "texture file shorter than its count");
    i32 count = (i32)read_u32(data);
    // Computed in 64 bits so that a huge count cannot wrap past the test; afterwards count * 16 +
    // 4 is known to fit in an i32.
    if (count < 0 || (i64)count * 16 + 4 > length)
        data_error("Load_Texture1:", handled_name, "texture headers run past the file");
    num_textures = count;
    TextureHeader* headers = (TextureHeader*)(data + 4);
    // Must be set before Load_Textures, which stops at this end.
    gtexture_end = headers + count;
    gtexture_pt = Load_Textures(data + 4 + count * 16, headers, length - (count * 16 + 4));
    // Keeps the count and headers only: with 3 textures 52 bytes stay, and the next file
    // overwrites the pixels already uploaded.
    return count * 16 + 4;
}

i32 Load_Texture2(u8* data, i32 length) {
    gtexture_pt = Load_Textures(data, gtexture_pt, length);
    return 0;
}

// Uploads textures until the bytes run out, taking one header for each, and returns the first
// unused header so the next file can carry on there.
TextureHeader* Load_Textures(u8* data, TextureHeader* headers, i32 bytes) {
    i64 used = 0;
    while (used < bytes) {
        if (!headers || headers >= gtexture_end)
            data_error("Load_Textures:", handled_name, "more textures than texture headers");
        TextureHeader h;
        // Copied out because the table may sit at an unaligned address.
        std::memcpy(&h, headers, sizeof h);
        // Rectangle widths count 16-bit units while w counts bytes: w 64 and h 32 give a rectangle
        // 32 wide and 4 + 2048 bytes of data.
        ImageRect r = {h.x, h.y, (i16)(h.w / 2), h.h};
        if (h.w < 0 || !Image_Rect_Fits(&r))
            data_error("Load_Textures:", handled_name,
                       "texture rectangle outside the texture space");
        i64 size = 4 + (i64)h.w * h.h;
        if (used + size > bytes)
            data_error("Load_Textures:", handled_name, "texture data runs past the file");
        LoadImage(&r, data + used + 4);
        used += size;
        headers++;
    }
    return headers;
}

i32 Load_Cluts(u8* data, i32 length) {
    if (length < 4) data_error("Load_Cluts:", handled_name, "CLUT file shorter than its count");
    i32 count = (i32)read_u32(data);
    if (count < 0 || (i64)count * 8 + 4 > length)
        data_error("Load_Cluts:", handled_name, "CLUT entries run past the file");
    // Colour data follows the entry table in entry order. With two entries of kind 4 it starts at
    // 20, the second block at 52, and it ends at 84.
    i64 at = 4 + (i64)count * 8;
    for (i32 i = 0; i < count; i++) {
        const u8* e = data + 4 + i * 8;
        u16 kind = (u16)(e[0] | e[1] << 8), x = (u16)(e[2] | e[3] << 8),
            y = (u16)(e[4] | e[5] << 8);
        i32 colours = kind == 4 ? 16 : 256;
        if (at + colours * 2 > length)
            data_error("Load_Cluts:", handled_name, "CLUT data runs past the file");
        ImageRect r = {(i16)x, (i16)y, (i16)colours, 1};
        // Tests the unsigned values, since the casts to i16 above turn large ones negative.
        if (x > 255 || y > 8191 || !Image_Rect_Fits(&r))
            data_error("Load_Cluts:", handled_name, "CLUT rectangle outside the texture space");
        LoadImage(&r, data + at);
        at += colours * 2;
    }
    return 0;
}

i32 Load_Font_Bank(u8* data, i32 length) {
    if (length < 16)
        data_error("Load_Font_Bank:", handled_name, "font bank shorter than its count");
    u32 fonts = read_u32(data + 12);
    if (fonts > (u32)font_maxfonts || fonts > (u32)MAX_FONTS)
        data_error("Load_Font_Bank:", handled_name, "more fonts than font tables");
    i64 at = 16;
    for (u32 f = 0; f < fonts; f++) {
        if (at + 16 + FONT_CHARS * 4 > length)
            data_error("Load_Font_Bank:", handled_name, "font block runs past the file");
        if (!font_tables[f])
            data_error("Load_Font_Bank:", handled_name, "more fonts than font tables");
        std::memcpy(font_tables[f], data + at + 16, FONT_CHARS * sizeof(Font_Char));
        // Each block starts with the distance to the next. The 64-bit offset cannot wrap, so an
        // oversized distance fails the test of the following round.
        at += read_u32(data + at);
    }
    return 0;
}

// Reads the whole file, so dest must have room for all of it. Returns the bytes actually read, 0
// for an empty file.
u32 PC_Read_File(const char* name, void* dest) {
    int fd = Open_Regular_File(name);
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        Close_Application("PC_Read_File", name);
        Host_Exit(1);
    }
    std::fseek(f, 0, SEEK_END);
    long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (length < 0) length = 0;
    size_t got = std::fread(dest, 1, (size_t)length, f);
    std::fclose(f);
    return (u32)got;
}

// Opening empties an existing file, so a length of 0 or less leaves an empty one.
void PC_Write_File(const char* name, const void* data, i32 length) {
    FILE* f = std::fopen(name, "wb");
    if (!f) {
        Close_Application("PC_Write_File:", name);
        Host_Exit(1);
    }
    if (length > 0) std::fwrite(data, 1, (size_t)length, f);
    std::fclose(f);
}
