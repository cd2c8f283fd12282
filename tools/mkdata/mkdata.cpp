/*
 * Gathers the sample data set in memory, then writes it below one directory. The generators append
 * to a shared file list and manifest; the list goes to DIRINFO, the manifest to MANIFEST.txt, and
 * the media come last. A non-empty string from any step that reports errors ends the run and goes
 * back to the caller.
 */
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/archive.h"
#include "tools/mkdata/boot_set.h"
#include "tools/mkdata/checks.h"
#include "tools/mkdata/manifest.h"
#include "tools/mkdata/media_files.h"
#include "tools/mkdata/race_levels.h"
#include "tools/mkdata/secret_art.h"
#include "tools/mkdata/sound_bank.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string Mkdata_Write_All(const std::string& dir) {
    std::error_code ec;
    // A directory that already exists leaves ec clear, so a repeated run goes on.
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir + ": " + ec.message();
    // Kept apart so that the race levels, though made first, follow the boot set and sound bank in
    // the archive.
    std::vector<Archive_File> files, race_files;
    Manifest manifest, race_manifest;
    // The race levels first: the menus' pictures are drawn from them.
    std::string error = Race_Levels(&race_files, &race_manifest);
    if (!error.empty()) return error;
    error = Boot_Set(&files, &manifest);
    if (!error.empty()) return error;

    std::vector<uint8_t> bank = Mkdata_Sound_Bank();
    files.push_back({"VAGS\\BANK1.SBK", bank});
    files.insert(files.end(), race_files.begin(), race_files.end());
    manifest.lines.insert(manifest.lines.end(), race_manifest.lines.begin(),
                          race_manifest.lines.end());
    error = Secret_Level(&files, &manifest);
    if (!error.empty()) return error;

    error =
        Check_Names_Present(files, {"LEV0\\LEVEL.TX0", "LEV0\\LEVEL.PAL", "LEV0\\LEVEL.CLT",
                                    "LEV0\\LEVEL.DAT", "LEV0\\LEVEL.SPR", "LEV0\\FONT.BNK",
                                    "LEV0\\COPYRIGH.BMP", "LEV0\\LOADING.BMP", "VAGS\\BANK1.SBK"});
    if (!error.empty()) return error;
    error = Archive_Write((fs::path(dir) / "DIRINFO").string(), files);
    if (!error.empty()) return error;
    // Runs once the list is final, so the sizes match the archived data: 2048 bytes of bank give
    // "VAGS\BANK1.SBK 2048".
    for (const Archive_File& f : files)
        Manifest_Add(manifest, "file", f.name + " " + std::to_string(f.data.size()));
    error = Manifest_Write((fs::path(dir) / "MANIFEST.txt").string(), manifest);
    if (!error.empty()) return error;
    return Mkdata_Write_Media(dir);
}
