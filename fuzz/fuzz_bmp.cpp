// The full-screen pictures: a picture file of any length and content, written as an archive
// and shown as the front end's start-up shows it (palette and pixels into the screen buffer).
#include "engine/system/file.h"
#include "game/main.h"
#include "host/headless/headless.h"
#include "tools/mkdata/archive.h"
#include "fuzz/refuse.h"

#include <cstdint>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_bmp_" + std::to_string(getpid());
    Headless_Set_Exit_Hook(refuse);
    if (size > 200000) return 0;
    if (!Archive_Write(path, {{"LEV0\\LOADING.BMP", Bytes(data, data + size)}}).empty()) return 0;
    try {
        Read_Directory(path.c_str());
        Display_BMP("LEV0\\LOADING.BMP");
    } catch (const Refused&) {
    }
    return 0;
}
