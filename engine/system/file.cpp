// Whole host files: read into a caller's buffer, or written replacing the file.
#include "engine/system/file.h"
#include "engine/system/system.h"
#include "host/host.h"

#include <cstdio>

u32 PC_Read_File(const char* name, void* dest) {
    FILE* f = std::fopen(name, "rb");
    if (!f) {
        Close_Application("PC_Read_File", name);
        Host_Exit(1);
    }
    std::fseek(f, 0, SEEK_END);
    long length = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    if (length < 0) length = 0;
    size_t got = std::fread(dest, 1, (size_t)length, f);
    std::fclose(f);
    return (u32)got;
}

void PC_Write_File(const char* name, const void* data, i32 length) {
    FILE* f = std::fopen(name, "wb");
    if (!f) {
        Close_Application("PC_Write_File:", name);
        Host_Exit(1);
    }
    if (length > 0) std::fwrite(data, 1, (size_t)length, f);
    std::fclose(f);
}
