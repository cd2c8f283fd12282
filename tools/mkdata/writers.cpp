/*
 * Builds binary files in memory: appends grow a byte vector, patches overwrite bytes already in
 * it, and the finished vector goes to disk in one write.
 */
#include "tools/mkdata/writers.h"

#include <fstream>

void Put_U8(Bytes& out, uint32_t v) {
    out.push_back((uint8_t)v);
}

void Put_U16(Bytes& out, uint32_t v) {
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}

void Put_U32(Bytes& out, uint32_t v) {
    // The low half goes first, so 0x12345678 is stored as 78 56 34 12.
    Put_U16(out, v & 0xFFFF);
    Put_U16(out, v >> 16);
}

void Put_Bytes(Bytes& out, const void* data, size_t n) {
    const uint8_t* p = (const uint8_t*)data;
    out.insert(out.end(), p, p + n);
}

void Put_Name(Bytes& out, const std::string& name, size_t n) {
    for (size_t i = 0; i < n; i++)
        out.push_back(i < name.size() ? (uint8_t)name[i] : 0);
}

// Overwrites in place, so at + 1 must already be below the vector's size.
void Patch_U16(Bytes& out, size_t at, uint32_t v) {
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}

void Patch_U32(Bytes& out, size_t at, uint32_t v) {
    Patch_U16(out, at, v & 0xFFFF);
    Patch_U16(out, at + 2, v >> 16);
}

void Pad_To(Bytes& out, size_t n, uint8_t fill) {
    // n must not be 0; with n = 4, 5 bytes gain three and 8 gain none.
    while (out.size() % n)
        out.push_back(fill);
}

uint32_t Get_U16(const Bytes& in, size_t at) {
    return in[at] | (uint32_t)in[at + 1] << 8;
}

uint32_t Get_U32(const Bytes& in, size_t at) {
    return Get_U16(in, at) | Get_U16(in, at + 2) << 16;
}

std::string Write_File(const std::string& path, const Bytes& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)data.data(), (std::streamsize)data.size());
    // Closing flushes buffered bytes, so the test after it catches late write errors as well as a
    // failed open.
    out.close();
    if (!out) return "cannot write " + path;
    return "";
}
