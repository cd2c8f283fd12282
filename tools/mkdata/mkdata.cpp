#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/checks.h"
#include "tools/mkdata/manifest.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string Mkdata_Write_All(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir + ": " + ec.message();
    std::vector<Archive_File> files;
    Manifest manifest;
    std::string error = Boot_Set(&files, &manifest);
    if (!error.empty()) return error;

    // The sound bank "VAGS\BANK1.SBK" joins the archive here, built by the sound bank writer.

    error = Check_Names_Present(files, {"LEV0\\LEVEL.TX0", "LEV0\\LEVEL.PAL", "LEV0\\LEVEL.CLT",
                                        "LEV0\\LEVEL.DAT", "LEV0\\LEVEL.SPR", "LEV0\\FONT.BNK",
                                        "LEV0\\COPYRIGH.BMP", "LEV0\\LOADING.BMP"});
    if (!error.empty()) return error;
    error = Archive_Write((fs::path(dir) / "DIRINFO").string(), files);
    if (!error.empty()) return error;
    for (const Archive_File& f : files)
        Manifest_Add(manifest, "file", f.name + " " + std::to_string(f.data.size()));
    return Manifest_Write((fs::path(dir) / "MANIFEST.txt").string(), manifest);
}
