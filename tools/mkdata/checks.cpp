/*
 * Tests a level's files and the archive's names before writing, returning an empty string on
 * success and otherwise a message for the first failure. The buffer check replays the loading
 * order with a running count of the bytes that stay.
 */
#include "tools/mkdata/checks.h"

static size_t whole_sectors(size_t n) {
    return (n + ARCHIVE_SECTOR - 1) / ARCHIVE_SECTOR * ARCHIVE_SECTOR;
}

std::string Check_Level_Buffer(const Level_Load& load) {
    if (load.textures.empty()) return load.level + ": no first texture file";
    if (load.textures.size() > 16) return load.level + ": more than 16 texture files";
    // The first texture file leaves its count and 16 bytes per entry in the buffer: a count of 10
    // keeps 4 + 160 = 164 bytes.
    size_t count = Get_U32(*load.textures[0], 0);
    size_t kept = 4 + 16 * count;
    auto fits = [&](const Bytes* f) {
        return kept + whole_sectors(f->size()) <= LEVEL_BUFFER_BYTES;
    };
    if (whole_sectors(load.textures[0]->size()) > LEVEL_BUFFER_BYTES)
        return load.level + ": first texture file larger than the level buffer";
    for (const Bytes* f : load.textures)
        if (f != load.textures[0] && !fits(f))
            return load.level + ": texture file past the level buffer";
    for (const Bytes* f : load.kept) {
        if (!fits(f)) return load.level + ": level files past the level buffer";
        // Reading takes whole sectors, but only the file's own bytes stay, so the next file starts
        // right behind them.
        kept += f->size();
    }
    for (const Bytes* f : load.parsed)
        if (!fits(f)) return load.level + ": parsed file past the level buffer";
    return "";
}

std::string Check_Names_Present(const std::vector<Archive_File>& files,
                                const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        bool found = false;
        for (const Archive_File& f : files)
            found = found || f.name == n;
        if (!found) return "archive lacks " + n;
    }
    return "";
}
