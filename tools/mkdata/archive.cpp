/*
 * Packs named byte blocks into one image in memory and writes it to disk. Archive_Build checks all
 * names and sizes first, then reserves the directory, appends contents and fills entries. It hands
 * over the image only on success, and Archive_Write writes nothing after an error.
 */
#include "tools/mkdata/archive.h"

#include <set>

std::string Archive_Build(const std::vector<Archive_File>& files, Bytes* image) {
    if (files.size() > ARCHIVE_MAX_FILES)
        return "archive: " + std::to_string(files.size()) + " files, at most 426 fit";
    std::set<std::string> names;
    for (const Archive_File& f : files) {
        if (f.name.empty() || f.name.size() > ARCHIVE_MAX_NAME)
            return "archive: name '" + f.name + "' must have 1 to 17 characters";
        if (!names.insert(f.name).second) return "archive: name '" + f.name + "' twice";
        if (f.data.size() > 0xFFFFFF) return "archive: " + f.name + " is larger than 16 MB";
    }
    // 427 entries of 24 bytes make 10248 bytes, padded to 12288, so the first file starts at
    // sector 6.
    Bytes out(ARCHIVE_DIR_BYTES, 0);
    Pad_To(out, ARCHIVE_SECTOR);
    std::vector<size_t> starts;
    for (size_t i = 0; i < files.size(); i++) {
        size_t start = out.size() / ARCHIVE_SECTOR;
        for (size_t j = 0; j < i; j++)
            if (files[j].data == files[i].data && !files[i].data.empty()) start = starts[j];
        // A shared start lies below the current end, so only new contents are appended. An empty
        // file adds no bytes, and the next file gets the same start.
        if (start == out.size() / ARCHIVE_SECTOR) {
            Put_Bytes(out, files[i].data);
            Pad_To(out, ARCHIVE_SECTOR);
        }
        if (start > 0xFFFF) return "archive: larger than 65536 sectors";
        starts.push_back(start);
        size_t at = Archive_Entry_Offset(i);
        for (size_t k = 0; k < files[i].name.size(); k++)
            out[at + k] = (uint8_t)files[i].name[k];
        Patch_U16(out, at + 18, (uint32_t)start);
        Patch_U32(out, at + 20, (uint32_t)files[i].data.size());
    }
    *image = std::move(out);
    return "";
}

std::string Archive_Write(const std::string& path, const std::vector<Archive_File>& files) {
    Bytes image;
    std::string error = Archive_Build(files, &image);
    if (!error.empty()) return error;
    return Write_File(path, image);
}
