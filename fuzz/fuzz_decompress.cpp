// The LZSS decoder on arbitrary streams: two bytes of per-call limit, then the stream, decoded
// into a 16 KB block.
#include "engine/compress/compress.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstdint>
#include <vector>

namespace {

u8 block[16384];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Refuse_Quietly();
    u16 limit = (u16)(data[0] | data[1] << 8);
    if (limit == 0) limit = 1;
    // A copy of exactly the stream's size, so that reading past it is caught.
    std::vector<u8> stream(data + 2, data + size);
    DecompressState s;
    Decompress_Start(&s, stream.data(), (i32)stream.size(), block, sizeof block, limit, "BLOCK");
    try {
        while (s.flags != -1)
            Decompress(&s);
    } catch (const Refused&) {
    }
    return 0;
}
