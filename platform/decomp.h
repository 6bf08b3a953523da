// platform/decomp.h — the decompression library of drawing images. This
// layer has no compression: every image tests as not compressed, and expand
// is never needed. Its two byte-order entry points, which the version
// conversion calls around turning a host image (mode 3), do nothing.
#pragma once

#include <cstdint>
#include <vector>

// 0 when buffer holds a compressed image (then parameter and expanded
// length are set); this layer answers 1 for every image.
int PF_decomp_Test(const std::uint8_t* buffer, std::int32_t length, std::int32_t& parameter,
                   std::int32_t& expanded);
// Expands a compressed image; this layer has none and answers 1.
int PF_decomp_Expand(const std::uint8_t* buffer, std::int32_t length, std::int32_t parameter,
                     std::vector<std::uint8_t>& out);

// Called before and after a host image is turned between byte orders, with
// the image's description or header; no effect.
void PF_decomp_EnterByteOrder(const void* description);
void PF_decomp_LeaveByteOrder(const void* description);
