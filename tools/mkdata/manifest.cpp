/*
 * Collects lines in memory and writes them to a text file in the order they were added.
 */
#include "tools/mkdata/manifest.h"

#include <fstream>

void Manifest_Add(Manifest& m, const std::string& kind, const std::string& text) {
    m.lines.push_back(kind + " " + text);
}

std::string Manifest_Write(const std::string& path, const Manifest& m) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : m.lines)
        out << line << "\n";
    // Closing flushes the buffer, so a late write error shows in the test below.
    out.close();
    if (!out) return "cannot write " + path;
    return "";
}
