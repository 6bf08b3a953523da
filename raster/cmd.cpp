#include "raster/cmd.h"

#include <vector>

#include "defaults/install.h"
#include "session/start.h"
#include "toolkit/fsel.h"

RasterChoiceState RASCHOICE;

void RAS_cmd_ResetChoice() { RASCHOICE = RasterChoiceState{}; }

namespace {

constexpr const char* kInitialDirectory = "\\images";
constexpr const char* kFilterNames[kRasterFilters] = {
    "All images", "TIFF files", "GIF files", "PCX files", "Windows bitmaps", "X window dumps", "Sun raster files",
    "JPEG files"};
constexpr const char* kFilterPatterns[kRasterFilters] = {
    "*.tif;*.gif;*.pcx;*.bmp;*.xwd;*.ras;*.jpg", "*.tif", "*.gif", "*.pcx", "*.bmp", "*.xwd", "*.ras", "*.jpg"};

}  // namespace

std::string RAS_cmd_ImageDirectory(const std::string& kept, char drive) {
    std::string dir = kept;
    for (char& c : dir)
        if (c == '/') c = '\\';
    if (!dir.empty() && dir[0] == '\\') dir = std::string{drive, ':'} + dir;
    else if (dir.size() < 2 || dir[1] != ':') dir = std::string{drive, ':', '\\'} + dir;
    std::vector<char> text(dir.begin(), dir.end());
    text.push_back('\0');
    kvdtrdv_cut_at_blank(text.data());
    return text.data();
}

std::int32_t RAS_cmd_ChooseFile(std::string& name) {
    if (RASCHOICE.directory.empty()) RASCHOICE.directory = kInitialDirectory;
    if (RASCHOICE.pattern.empty()) RASCHOICE.pattern = kFilterPatterns[0];
    RASCHOICE.directory = RAS_cmd_ImageDirectory(RASCHOICE.directory, DRIVE.letter);
    FileChooserState state;
    std::string result;
    const std::int32_t r = UIT_fsel_ChooseFile(RASCHOICE.directory.c_str(), kFilterNames, kFilterPatterns,
                                               RASCHOICE.pattern.c_str(), kRasterFilters, 0, state, result);
    if (r != 0) return r;
    name = result;
    RASCHOICE.directory = state.directory;
    RASCHOICE.pattern = state.pattern;
    return 0;
}
