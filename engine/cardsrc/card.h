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

// Takes a card image read from outside into memory_card_file. 0 (and an empty card) when it
// cannot be a card: not CARD_IMAGE_SIZE bytes long, or no block's entry with an in-use flag of
// 0 or 1. Else 1 when every entry is sound, or 2 when some were not: each entry whose flag is
// neither is freed as a delete frees it, and the others stay in place. Every name is cut to its
// field so that it ends in a NUL.
i32 Card_Take_Image(const u8* data, u32 length);

// What start-up found wrong with the card, for the player: two short lines of plain text for
// the file manager's message box (saving off and why, a damaged card replaced or damaged
// entries freed, with the backup's name); both empty when the card was sound. Kept from the
// InitCardSystem that found it to CloseCardSystem.
constexpr i32 CARD_NOTICE_SIZE = 40;
extern char card_notice[2][CARD_NOTICE_SIZE];
// 1 while saves can be written; 0 once start-up has turned saving off.
i32 Card_Saving_On();

// The block that holds listed file k: the k-th used directory entry, or -1.
i32 Listed_Block(i32 k);
// Puts name and 8192 bytes of data in place of the used block's file, in one write of the card:
// 1 when the card holds the new file, 0 (and the old file kept) otherwise.
i32 ReplaceCardFile(i32 block, char* name, u8* data);
