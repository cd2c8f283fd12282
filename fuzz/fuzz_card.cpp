// Reading a memory-card image: the directory's names and flags come from outside.
#include "engine/cardsrc/card.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void exercise() {
    u8 dest[CARD_BLOCK_SIZE];
    FirstSavedGame();
    InitCardBlocks(0);
    for (const CardSlot& slot : card_data.slots) {
        char name[sizeof slot.filename];
        std::memcpy(name, slot.filename, sizeof name);
        LoadCardFile(name, 0, dest);
        std::memcpy(name, slot.gamename, sizeof slot.gamename);
        LoadCardFile(name, 0, dest);
        DupFileCheck(0, name, slot.start_slot);
    }
    for (const CardDirEntry& entry : memory_card_file.dir) {
        char name[sizeof entry.filename + 1] = {};
        std::memcpy(name, entry.filename, sizeof entry.filename);
        LoadCardFile(name, 0, dest);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Refuse_Quietly();
    static u8 image[CARD_IMAGE_SIZE];
    try {
        // As it comes (almost always the wrong size), then laid over an empty card.
        Card_Take_Image(data, (u32)(size > 0xFFFFFFFFu ? 0 : size));
        exercise();
        std::memset(image, 0, sizeof image);
        std::memcpy(image, data, size < sizeof image ? size : sizeof image);
        Card_Take_Image(image, sizeof image);
        exercise();
    } catch (const Refused&) {
    }
    return 0;
}
