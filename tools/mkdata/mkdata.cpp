#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/media_files.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

std::string Mkdata_Write_All(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir + ": " + ec.message();
    // The archive's directory area; its contents come with the archive writer.
    std::vector<char> directory(10248, 0);
    std::ofstream out(fs::path(dir) / "DIRINFO", std::ios::binary | std::ios::trunc);
    out.write(directory.data(), (std::streamsize)directory.size());
    if (!out) return "cannot write " + dir + "/DIRINFO";
    return Mkdata_Write_Media(dir);
}
