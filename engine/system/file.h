// The data archive and queued loading, and host files read and written whole.
#pragma once

#include "engine/types.h"

constexpr i32 SECTOR_SIZE = 2048;
constexpr i32 DIR_ENTRIES = 427;
constexpr i32 DIR_SIZE = DIR_ENTRIES * 24; // 10248 bytes at the start of the archive

#pragma pack(push, 1)
// One directory entry: a NUL-terminated name, the first sector and the length in bytes.
struct DirEntry {
    char filename[18];
    u16 start_sec;
    i32 length;
};
// A texture of a level's texture files: size and place in the texture space.
struct TextureHeader {
    i16 res, w, h, x, y, cx, cy, pad;
};
#pragma pack(pop)
static_assert(sizeof(DirEntry) == 24);
static_assert(sizeof(TextureHeader) == 16);

enum File_Type {
    FILE_TYPE_RAW = 0,
    FILE_TYPE_RAW_1 = 1,
    FILE_TYPE_FONT_BANK = 2,
    FILE_TYPE_TEXTURE1 = 3,
    FILE_TYPE_TEXTURE2 = 4,
    FILE_TYPE_CLUTS = 5,
};
constexpr i32 FILE_TYPES = 32;

// Where the queue put a file. flags are the caller's; type and length are set by the queue.
struct FileInfo {
    void* ptr;
    u32 flags : 3;
    u32 type : 5;
    u32 length : 24;
};

struct LoadNode {
    i32 start_sec;
    i32 length;
    LoadNode* next;
    FileInfo* ptr;
    const DirEntry* entry; // the file's directory entry, for error messages
};

typedef i32 (*File_Func)(u8* data, i32 length);

extern DirEntry dirbuf[DIR_ENTRIES];
extern char dirfname[256];
extern LoadNode* start_file;
extern LoadNode* prev_file;
extern i32 total_sectors;
extern File_Func File_Func_List[FILE_TYPES];
extern TextureHeader* gtexture_pt;
extern i32 num_textures;

void Read_Directory(const char* name);
i32 File_Exists(const char* name);
// Reads the file's whole sectors to dest and returns its length. A nonzero capacity is the size
// of dest: a file whose sectors do not fit is fatal instead of overrunning it.
i32 File_Load(const char* name, u8* dest, i32 capacity = 0);
void Add_Buffer_Load(const char* name, FileInfo* info, i32 type);
// Loads the queued files one behind the other from dest. A nonzero capacity is the size of the
// buffer at dest, checked before each read.
void Buffer_Load(u8* dest, void (*progress)(i32), i32 capacity = 0);
i32 File_Functions(FileInfo* info);

i32 Load_Null(u8* data, i32 length);
i32 Load_Texture1(u8* data, i32 length);
i32 Load_Texture2(u8* data, i32 length);
TextureHeader* Load_Textures(u8* data, TextureHeader* headers, i32 bytes);
i32 Load_Cluts(u8* data, i32 length);
i32 Load_Font_Bank(u8* data, i32 length);

// Opens a host file for reading without waiting on it, so that a named pipe or a device in its
// place cannot hold the program up, and only when it is a regular file: the descriptor (which
// then blocks as usual), -1 when it cannot be opened (errno says why), or OPEN_NOT_REGULAR.
constexpr int OPEN_NOT_REGULAR = -2;
int Open_Regular_File(const char* name);

u32 PC_Read_File(const char* name, void* dest);
void PC_Write_File(const char* name, const void* data, i32 length);
