// The memory-card file: one host file "SaveGames" in the working directory holding a
// directory and fifteen blocks of 8192 bytes, kept whole in memory and written back whole.
#pragma once

#include "engine/types.h"

constexpr i32 CARD_BLOCKS = 15;
constexpr i32 CARD_BLOCK_SIZE = 8192;
constexpr i32 CARD_IMAGE_SIZE = 131072;

#pragma pack(push, 1)
struct CardDirEntry {
    i32 in_use;        // 1 used, 0 free
    char filename[32]; // NUL-terminated
    u8 pad[476];
};

// Entry i (0..14) describes block i; entry 15 is never used.
struct MemoryCardImage {
    CardDirEntry dir[16];
    u8 block[CARD_BLOCKS][CARD_BLOCK_SIZE];
};

struct CardSlot {
    char filename[22];
    char gamename[10];
    i16 filetype;   // 1 a listed file, 0 empty
    i16 start_slot; // the entry's position in the listing
};

struct CardData {
    CardSlot slots[CARD_BLOCKS];
    i32 highlighted_slot;
    i32 screen[3]; // kept by the file manager page
};
#pragma pack(pop)

static_assert(sizeof(CardDirEntry) == 512);
static_assert(sizeof(MemoryCardImage) == CARD_IMAGE_SIZE);
static_assert(sizeof(CardSlot) == 36);

extern MemoryCardImage memory_card_file;
extern CardData card_data;

void InitCardSystem();
void CloseCardSystem();
i32 SaveCardFile(char* name, i32 unused, u8* data);
i32 DeleteFileMC(char* name, i32 unused);
i32 LoadCardFile(char* name, i32 unused, u8* dest);
void LoadCardFiles(i32 unused);
void InitCardBlocks(i32 unused);
i32 FirstSavedGame();
i32 Find_Config(i32 unused);
i32 DupFileCheck(i32 unused, char* name, i32 block);
void Update_Memory_Card_File();

// Takes a card image read from outside into memory_card_file: 0 (and an empty card) when it
// cannot be a card, being not CARD_IMAGE_SIZE bytes long or with a block's in-use flag other
// than 0 or 1. Every name is cut to its field so that it ends in a NUL.
i32 Card_Take_Image(const u8* data, u32 length);

// The block that holds listed file k: the k-th used directory entry, or -1.
i32 Listed_Block(i32 k);
// Puts name and 8192 bytes of data in place of the used block's file, in one write of the card:
// 1 when the card holds the new file, 0 (and the old file kept) otherwise.
i32 ReplaceCardFile(i32 block, char* name, u8* data);
