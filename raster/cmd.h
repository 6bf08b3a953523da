// raster/cmd.h — the raster image command's file choice. The command itself
// (its option menu, scaling, inverting and turning) is not built yet.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kRasterFilters = 8;

// What RAS_cmd_ChooseFile keeps for the session.
struct RasterChoiceState {
    std::string directory;  // the image directory, empty until first used
    std::string pattern;    // the current filter pattern, the first filter's until one is chosen
};
extern RasterChoiceState RASCHOICE;
void RAS_cmd_ResetChoice();

// The image directory as the chooser gets it: '/' as '\', a drive letter
// and ':' put in front when missing (with '\' too when the path has none),
// ended at its first blank.
std::string RAS_cmd_ImageDirectory(const std::string& kept, char drive);

// Lets the operator choose a raster file: 0 with the chosen name in name;
// non-zero (name unchanged) when the choice was cancelled.
std::int32_t RAS_cmd_ChooseFile(std::string& name);
