// Load_Sound_Bank on arbitrary bytes: a bank is refused with a fatal error or loads with bad
// samples left without buffers; it never reads outside the bank.
#include "engine/sound/sound.h"
#include "host/headless/headless.h"
#include "fuzz/refuse.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int started = (Refuse_Quietly(), Sound_Start(nullptr), 1);
    (void)started;
    // An exact-size copy, so any read past the end is seen.
    std::vector<uint8_t> bank(data, data + size);
    try {
        Load_Sound_Bank(bank.data(), (int32_t)size);
        if (size >= 16 + 28) {
            SampleDesc d;
            std::memcpy(&d, bank.data() + 16, sizeof d);
            Play_Sound(CHANNEL_ANY, &d, 0, 4095, 4096, 0);
            std::vector<int16_t> out(256);
            Headless_Mix(out.data(), 128);
            Sound_Stop();
        }
    } catch (const Refused&) {
    }
    return 0;
}
