// A whole card file: the input laid over an empty 131072-byte image and written as the card,
// then the card system's start, the start-up configuration and the title menu's first frame
// (the title applies the first configuration on the card again as it starts).
#include "fuzz/game_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game_harness::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    game_harness::Begin_Input();
    static u8 image[CARD_IMAGE_SIZE];
    std::memset(image, 0, sizeof image);
    std::memcpy(image, data, size < sizeof image ? size : sizeof image);
    std::FILE* card = std::fopen("SaveGames", "wb");
    if (!card) std::abort();
    bool written = std::fwrite(image, 1, sizeof image, card) == sizeof image;
    if (std::fclose(card) != 0 || !written) std::abort();
    game_harness::Run([] {
        InitCardSystem();
        Load_First_Config();
        game_harness::Title_Frames();
    });
    CloseCardSystem();
    // What start-up set aside of a card it could not take goes, so that backups do not pile up.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(".", ec))
        if (entry.path().filename().string().rfind("SaveGames.", 0) == 0)
            std::filesystem::remove(entry.path(), ec);
    return 0;
}
