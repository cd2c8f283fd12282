// Little-endian byte writers shared by every file the generator makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void Put_U8(Bytes& out, uint32_t v);
void Put_U16(Bytes& out, uint32_t v);
void Put_U32(Bytes& out, uint32_t v);
inline void Put_I16(Bytes& out, int32_t v) {
    Put_U16(out, (uint32_t)v);
}
inline void Put_I32(Bytes& out, int32_t v) {
    Put_U32(out, (uint32_t)v);
}
void Put_Bytes(Bytes& out, const void* data, size_t n);
inline void Put_Bytes(Bytes& out, const Bytes& data) {
    Put_Bytes(out, data.data(), data.size());
}
// A fixed-size text field: the text, then NULs up to n bytes (the text must be shorter than n).
void Put_Name(Bytes& out, const std::string& name, size_t n);
void Patch_U16(Bytes& out, size_t at, uint32_t v);
void Patch_U32(Bytes& out, size_t at, uint32_t v);
// Appends fill bytes until the size is a multiple of n.
void Pad_To(Bytes& out, size_t n, uint8_t fill = 0);

uint32_t Get_U16(const Bytes& in, size_t at);
uint32_t Get_U32(const Bytes& in, size_t at);

// Writes a whole host file. Returns an empty string, or what went wrong.
std::string Write_File(const std::string& path, const Bytes& data);
