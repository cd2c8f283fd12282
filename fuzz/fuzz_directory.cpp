// The archive directory reader and single-file loads on arbitrary archives. An input whose
// first byte is even is taken as the directory's first entries, padded to a whole directory,
// followed by the rest as file data; an odd one is the archive as it stands.
#include "engine/system/file.h"
#include "host/headless/headless.h"
#include "tools/mkdata/writers.h"
#include "fuzz/refuse.h"

#include <cstdint>
#include <string>
#include <unistd.h>

namespace {

alignas(8) u8 dest[65536];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_directory_" + std::to_string(getpid());
    Refuse_Quietly();
    Bytes image(data, data + size);
    if (size && !(data[0] & 1)) {
        size_t head = size < 1024 ? size : 1024;
        image.assign(data, data + head);
        image.resize(DIR_SIZE, 0);
        image.insert(image.end(), data + head, data + size);
    }
    Write_File(path, image);
    try {
        Read_Directory(path.c_str());
        for (i32 i = 0; i < DIR_ENTRIES && dirbuf[i].filename[0]; i++) {
            char name[18];
            __builtin_memcpy(name, dirbuf[i].filename, sizeof name);
            if (File_Exists(name)) File_Load(name, dest, sizeof dest);
        }
    } catch (const Refused&) {
    }
    return 0;
}
