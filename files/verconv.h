// files/verconv.h — conversion of drawing images between file versions, and the
// raw writer of an image with its 128-byte header. Neither is built yet:
// both refuse, so callers report a failure and write nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The converter's host header store (the 400-byte descriptive block of a
// host image) and host settings block, in the byte order of the image being
// converted; owned here, turned by DWF_ver_SwapHeaderFields.
inline constexpr std::size_t kHostHeaderBytes = 400, kHostSettingsBytes = 144;
extern std::uint8_t HOSTHEADER[kHostHeaderBytes];
extern std::uint8_t HOSTSETTINGS[kHostSettingsBytes];
void DWF_ver_ResetBlocks();

// Result of a conversion or a raw write that is not available.
inline constexpr std::int16_t kDwfNotBuilt = 1;

// mode 2: converts image from version `from` (-100..-102) to `to`; out and
// length the converted image. 0 ok; 2 the output is the input. Refuses
// with kDwfNotBuilt and leaves out empty.
std::int16_t DWF_ver_Convert(int mode, int from, const std::vector<std::uint8_t>& image, int to,
                             std::vector<std::uint8_t>& out, std::int32_t& length);
// Writes image behind a 128-byte header to path. Refuses with kDwfNotBuilt.
std::int16_t DWF_wr_WriteRaw(const char* path, const std::vector<std::uint8_t>& image);
