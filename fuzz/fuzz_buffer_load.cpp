// The queued loader and its handlers on arbitrary files: the input gives up to four files,
// each a type byte, a 16-bit length and its bytes, written as an archive and loaded in a queue.
#include "engine/graphics/font.h"
#include "engine/system/file.h"
#include "engine/system/mem.h"
#include "host/headless/headless.h"
#include "tools/mkdata/archive.h"
#include "fuzz/refuse.h"

#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

alignas(8) u8 heap[0x10000];
alignas(8) u8 buffer[524288];
Font_Char font_store[6][FONT_CHARS];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_buffer_load_" + std::to_string(getpid());
    Refuse_Quietly();
    std::vector<Archive_File> files;
    std::vector<int> types;
    size_t at = 0;
    while (files.size() < 4 && at + 3 <= size) {
        int type = data[at] % 6;
        size_t length = data[at + 1] | data[at + 2] << 8;
        at += 3;
        if (length > size - at) length = size - at;
        files.push_back({"F" + std::to_string(files.size()), Bytes(data + at, data + at + length)});
        types.push_back(type);
        at += length;
    }
    if (files.empty()) return 0;
    if (!Archive_Write(path, files).empty()) return 0;
    TRX_InitHeap(heap, sizeof heap);
    start_file = prev_file = nullptr;
    total_sectors = 0;
    gtexture_pt = nullptr;
    for (int i = 0; i < 6; i++)
        font_tables[i] = font_store[i];
    font_maxfonts = 6;
    try {
        Read_Directory(path.c_str());
        FileInfo info[4] = {};
        for (size_t i = 0; i < files.size(); i++)
            Add_Buffer_Load(files[i].name.c_str(), &info[i], types[i]);
        Buffer_Load(buffer, nullptr, sizeof buffer);
    } catch (const Refused&) {
    }
    return 0;
}
