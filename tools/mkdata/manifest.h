// The manifest: one line per thing the generator wrote (files, textures, sprites, CLUT ids,
// fonts), so tests and people can find them without parsing the data.
#pragma once

#include <string>
#include <vector>

struct Manifest {
    std::vector<std::string> lines;
};

void Manifest_Add(Manifest& m, const std::string& kind, const std::string& text);
std::string Manifest_Write(const std::string& path, const Manifest& m);
