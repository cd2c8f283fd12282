// The movie and music decoders on arbitrary files: the input is written as a file, opened as a
// movie and decoded for a few pictures, then opened as a music track and read for a while.
#include "host/common/media.h"
#include "host/common/mixer.h"
#include "tools/mkdata/writers.h"

#include <cstdint>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_media_" + std::to_string(getpid()) + ".avi";
    Write_File(path, Bytes(data, data + size));
    Media_Duration_Ms(path.c_str());
    if (Media_Movie* m = Media_Movie_Open(path.c_str())) {
        Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
        Media_Frame f;
        for (int n = 0; n < 20 && Media_Movie_Next(m, &f); n++) {
            // Every row of the picture is readable.
            volatile uint8_t sum = 0;
            for (int y = 0; y < f.height; y++)
                sum = (uint8_t)(sum + f.argb[(size_t)y * f.pitch + (size_t)f.width * 4 - 1]);
        }
        Media_Movie_Close(m);
        Mixer_Stream_Reset(MIXER_STREAM_MOVIE);
    }
    if (Media_Audio* a = Media_Audio_Open(path.c_str(), 100)) {
        int16_t out[2048 * 2];
        for (int n = 0; n < 20 && Media_Audio_Read(a, out, 2048); n++) {
        }
        Media_Audio_Close(a);
    }
    return 0;
}
