// files/verrec.h — the record kinds with layouts of their own in the version
// conversion: the model colour record (3100) with its secondary, the hatch
// pattern (3111), the area fill (2110), the raster image (2005) and the host
// settings list (3300, host images only). Called by the element conversion
// (files/verelem.h) with the element's target entry; each returns the target
// length it wrote at target data dword written + 1, 0 when it wrote nothing,
// or kNotCarried when the record cannot be carried.
#pragma once

#include <cstdint>

#include "files/verelem.h"

inline constexpr std::uint32_t kNotCarried = 0xffffffffu;

// Rescales the two pattern-size reals of an area fill in place by its
// pattern kind, for a conversion from version `from`.
void DWF_ver_PatternScale(int from, int kind, double reals[2]);
// The colour (percent) of a 6-bit colour code: red 66 x bit 2 + 33 x bit 5,
// green 66 x bit 1 + 33 x bit 4, blue 66 x bit 0 + 33 x bit 3; one dword,
// blue in the lowest byte, then green, then red.
void DWF_ver_CodeColour(std::uint32_t& colour, std::uint32_t code);

// The colour record towards -102: the main record and, right after it, its
// secondary holding the colour list (the entry's secondary names it).
std::uint32_t DWF_ver_ConvertColourToHost(const SourceRecord& source, NeutralEntryRecord& entry, std::uint32_t written);
// The colour secondary towards -100 with the main record kept by the data
// pass: the -100 colour record, written at the secondary's place.
std::uint32_t DWF_ver_ConvertColourToLocal(const SourceRecord& secondary, NeutralEntryRecord& entry, std::uint32_t written);
std::uint32_t DWF_ver_ConvertHatch(int from, const SourceRecord& source, std::uint32_t written);
std::uint32_t DWF_ver_ConvertFill(int from, const SourceRecord& source, NeutralEntryRecord& entry, std::uint32_t written);
std::uint32_t DWF_ver_ConvertRaster(int from, const SourceRecord& source, std::uint32_t written);
// The settings list of a -102 image into HOSTSETTINGS (nothing written).
void DWF_ver_ReadSettings(const SourceRecord& source);

// The fill conversion's tolerance for meeting points and for replacing the
// fill's centre and radius, and the factor of (min + max) for the centre.
inline constexpr double kFillTolerance = 1e-4;
inline constexpr double kFillCentreFactor = 0.5;
