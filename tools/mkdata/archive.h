// The archive writer: a directory of 427 24-byte entries, then every file on whole 2048-byte
// sectors; at most 426 entries so that an all-zero end mark always follows the last one.
#pragma once

#include "tools/mkdata/writers.h"

constexpr size_t ARCHIVE_SECTOR = 2048;
constexpr size_t ARCHIVE_ENTRIES = 427;
constexpr size_t ARCHIVE_DIR_BYTES = ARCHIVE_ENTRIES * 24;
constexpr size_t ARCHIVE_MAX_FILES = ARCHIVE_ENTRIES - 1;
constexpr size_t ARCHIVE_MAX_NAME = 17;

struct Archive_File {
    std::string name; // directories separated by a backslash: LEV0\LEVEL.DAT
    Bytes data;
};

// Lays the files out in order (identical contents share their sectors) into image. Returns an
// empty string, or the broken rule (names, count, sizes).
std::string Archive_Build(const std::vector<Archive_File>& files, Bytes* image);
std::string Archive_Write(const std::string& path, const std::vector<Archive_File>& files);

// Byte offset of directory entry i in an image, for tests that damage one.
inline size_t Archive_Entry_Offset(size_t i) {
    return i * 24;
}
